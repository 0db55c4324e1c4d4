/*
 * Presents the current row in the same way for both result kinds. Describe maps the fields to
 * column infos and value kinds, and derived classes point SetRow at their row. Text and DateTime
 * then interpret each column's bytes by its kind.
 */
#include "platform/data/mysql/MysqlResultBase.h"

#include <string>

#include "platform/data/DateTimeText.h"
#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {

void TMysqlResultBase::Describe(const MYSQL_FIELD* fields, unsigned count, bool useUnicode) {
  columns_.clear();
  kinds_.clear();
  for (unsigned i = 0; i < count; ++i) {
    TMysqlColumn column = DescribeMysqlColumn(fields[i], useUnicode);
    columns_.push_back(std::move(column.Info));
    kinds_.push_back(column.Kind);
  }
  // Gives each column its own buffer for BIT texts.
  bitTexts_.resize(count);
  // Drops the previous row's pointers, which belong to the last result.
  ClearRow();
}

const char* TMysqlResultBase::Value(std::size_t column) const {
  if (column >= columns_.size()) {
    ThrowMysqlDriverError("Column index " + std::to_string(column) + " out of range (" +
                          std::to_string(columns_.size()) + " columns)");
  }
  return values_ != nullptr ? values_[column] : nullptr;
}

bool TMysqlResultBase::IsNull(std::size_t column) { return Value(column) == nullptr; }

std::string_view TMysqlResultBase::Bytes(std::size_t column) {
  const char* value = Value(column);
  // NULL gives a view with a null data pointer, which Text and DateTime check for.
  return value != nullptr ? std::string_view(value, lengths_[column]) : std::string_view();
}

std::string_view TMysqlResultBase::Text(std::size_t column) {
  const std::string_view bytes = Bytes(column);
  if (bytes.data() == nullptr) return bytes;
  switch (kinds_[column]) {
    case TMysqlValueKind::Plain:
    case TMysqlValueKind::Date:
      return bytes;
    case TMysqlValueKind::Boolean:
      // BIT(1) is true when its last byte is nonzero.
      return !bytes.empty() && bytes.back() != 0 ? "True" : "False";
    case TMysqlValueKind::BitInteger:
      return BitValueText(bytes, bitTexts_[column]);
    case TMysqlValueKind::Time:
    case TMysqlValueKind::DateTime:
      return TrimFractionZeros(bytes);
  }
  return bytes;
}

bool TMysqlResultBase::DateTime(std::size_t column, TDateTimeParts& parts) {
  const std::string_view bytes = Bytes(column);
  if (bytes.data() == nullptr) return false;
  return ParseMysqlDateTime(bytes, kinds_[column], parts);
}

}  // namespace larkspan::data

#pragma once

#include <mysql.h>

#include <vector>

#include "platform/data/Driver.h"
#include "platform/data/mysql/MysqlTypeMap.h"
#include "platform/data/mysql/MysqlValueText.h"

namespace larkspan::data {

// What the text-protocol and the prepared-statement results share: both end
// up with the current row as one pointer (nullptr for NULL) and one length
// per column, and present those the same way.
class TMysqlResultBase : public TDriverResult {
public:
  const std::vector<TColumnInfo>& Columns() const override { return columns_; }
  bool IsNull(std::size_t column) override;
  std::string_view Text(std::size_t column) override;
  // Raw bytes: for BIT columns the value's bytes rather than its text.
  std::string_view Bytes(std::size_t column) override;
  bool DateTime(std::size_t column, TDateTimeParts& parts) override;

protected:
  void Describe(const MYSQL_FIELD* fields, unsigned count, bool useUnicode);
  // The row stays owned by the derived class and valid until the next call.
  void SetRow(const char* const* values, const unsigned long* lengths) {
    values_ = values;
    lengths_ = lengths;
  }
  void ClearRow() { values_ = nullptr; }

private:
  // nullptr for NULL or when there is no current row.
  const char* Value(std::size_t column) const;

  std::vector<TColumnInfo> columns_;
  std::vector<TMysqlValueKind> kinds_;
  std::vector<TBitTextBuffer> bitTexts_;
  const char* const* values_ = nullptr;
  const unsigned long* lengths_ = nullptr;
};

}  // namespace larkspan::data

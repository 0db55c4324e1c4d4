/*
 * Keeps the values of several rows in one text buffer. Each value has a span with its offset,
 * length and null flag, and each finished row has a span with its index, first value, value count
 * and text offset. StartRow records where the open row begins, Add appends to both buffers, and
 * FinishRow turns the open row into a row span. The drop methods cut out the matching ranges and
 * shift the offsets after them. Value, IsNull and CopyTo read a row back through these spans.
 */
#include "convert/write/URowValueStore.h"

#include <stdexcept>

#include "convert/write/UWriteEvents.h"

namespace larkspan {

void TRowValueStore::Clear() {
  text_.clear();
  values_.clear();
  rows_.clear();
  rowOpen_ = false;
}

void TRowValueStore::ClearFinishedRows() {
  rows_.clear();
  if (!rowOpen_) {
    text_.clear();
    values_.clear();
    return;
  }
  // The open row moves to the front.
  text_.erase(0, openTextOffset_);
  // Offsets count from the start of text_, so every value kept must move down by the bytes erased
  // in front of it.
  values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(openFirstValue_));
  for (TValueSpan& value : values_) value.Offset -= openTextOffset_;
  openFirstValue_ = 0;
  openTextOffset_ = 0;
}

void TRowValueStore::StartRow(std::int64_t rowIndex) {
  DropUnfinishedRow();
  rowOpen_ = true;
  openIndex_ = rowIndex;
  openFirstValue_ = values_.size();
  openTextOffset_ = text_.size();
}

void TRowValueStore::Add(std::string_view value, bool isNull) {
  values_.push_back({text_.size(), value.size(), isNull});
  text_.append(value);
}

void TRowValueStore::FinishRow() {
  if (!rowOpen_) return;
  rows_.push_back({openIndex_, openFirstValue_, values_.size() - openFirstValue_, openTextOffset_});
  rowOpen_ = false;
}

void TRowValueStore::DropUnfinishedRow() {
  if (!rowOpen_) return;
  // Truncating both buffers to the open row's start removes everything Add appended since
  // StartRow.
  values_.resize(openFirstValue_);
  text_.resize(openTextOffset_);
  rowOpen_ = false;
}

void TRowValueStore::DropLastRow() {
  if (rowOpen_) throw std::logic_error("TRowValueStore: a row is still being set");
  if (rows_.empty()) return;
  const TRowSpan last = rows_.back();
  rows_.pop_back();
  values_.resize(last.FirstValue);
  text_.resize(last.TextOffset);
}

void TRowValueStore::DropRow(std::size_t row) {
  if (rowOpen_) throw std::logic_error("TRowValueStore: a row is still being set");
  const TRowSpan dropped = rows_.at(row);
  // A row's text ends where the next row's begins, and the last row's ends at the end of the
  // buffer. For example, with rows at offsets 0, 5 and 12 in 20 bytes, dropping row 1 erases 7
  // bytes and moves row 2 to offset 5.
  const std::size_t textEnd = row + 1 < rows_.size() ? rows_[row + 1].TextOffset : text_.size();
  const std::size_t textLength = textEnd - dropped.TextOffset;
  text_.erase(dropped.TextOffset, textLength);
  const auto first = values_.begin() + static_cast<std::ptrdiff_t>(dropped.FirstValue);
  values_.erase(first, first + static_cast<std::ptrdiff_t>(dropped.ValueCount));
  // Only the values after the dropped ones move; those before keep their offsets.
  for (std::size_t v = dropped.FirstValue; v < values_.size(); ++v) values_[v].Offset -= textLength;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  for (std::size_t r = row; r < rows_.size(); ++r) {
    rows_[r].FirstValue -= dropped.ValueCount;
    rows_[r].TextOffset -= textLength;
  }
}

std::string_view TRowValueStore::Value(std::size_t row, std::size_t i) const {
  const TRowSpan& span = rows_.at(row);
  if (i >= span.ValueCount) throw std::out_of_range("TRowValueStore: no such value");
  const TValueSpan& value = values_[span.FirstValue + i];
  return std::string_view(text_).substr(value.Offset, value.Length);
}

bool TRowValueStore::IsNull(std::size_t row, std::size_t i) const {
  const TRowSpan& span = rows_.at(row);
  if (i >= span.ValueCount) throw std::out_of_range("TRowValueStore: no such value");
  return values_[span.FirstValue + i].IsNull;
}

void TRowValueStore::CopyTo(std::size_t row, TRowError& error) const {
  const TRowSpan& span = rows_.at(row);
  error.RowIndex = span.Index;
  error.Values.resize(span.ValueCount);
  error.NullFlags.resize(span.ValueCount);
  for (std::size_t i = 0; i < span.ValueCount; ++i) {
    const TValueSpan& value = values_[span.FirstValue + i];
    error.Values[i].assign(text_, value.Offset, value.Length);
    error.NullFlags[i] = value.IsNull;
  }
}

}  // namespace larkspan

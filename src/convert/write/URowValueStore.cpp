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

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

struct TRowError;

// The values of the rows a strategy holds until they are known to be
// written, so that a refused row can be handed back with its values. All
// values live in one buffer whose storage is kept from batch to batch.
class TRowValueStore {
 public:
  // Forgets every row (the storage stays).
  void Clear();
  // Makes room for `rows` rows of `values` values in all.
  void Reserve(std::size_t rows, std::size_t values) {
    rows_.reserve(rows);
    values_.reserve(values);
  }
  // Forgets the finished rows; a row being set stays.
  void ClearFinishedRows();
  // Starts a row; an unfinished one before it is dropped.
  void StartRow(std::int64_t rowIndex);
  void Add(std::string_view value, bool isNull);
  void FinishRow();
  // Drops the row being set (a row abandoned after a failed value).
  void DropUnfinishedRow();
  // Drops the last finished row (none may be open).
  void DropLastRow();
  // Drops finished row `row`; the rows after it move up one place.
  void DropRow(std::size_t row);

  // Finished rows.
  std::size_t RowCount() const { return rows_.size(); }
  std::int64_t RowIndex(std::size_t row) const { return rows_.at(row).Index; }
  std::size_t ValueCount(std::size_t row) const { return rows_.at(row).ValueCount; }
  std::string_view Value(std::size_t row, std::size_t i) const;
  bool IsNull(std::size_t row, std::size_t i) const;
  // Fills the values and null flags of the error with those of the row.
  void CopyTo(std::size_t row, TRowError& error) const;

 private:
  struct TValueSpan {
    std::size_t Offset;
    std::size_t Length;
    bool IsNull;
  };
  struct TRowSpan {
    std::int64_t Index;
    std::size_t FirstValue;
    std::size_t ValueCount;
    std::size_t TextOffset;
  };

  std::string text_;
  std::vector<TValueSpan> values_;
  std::vector<TRowSpan> rows_;
  bool rowOpen_ = false;
  std::int64_t openIndex_ = 0;
  std::size_t openFirstValue_ = 0;
  std::size_t openTextOffset_ = 0;
};

}  // namespace larkspan

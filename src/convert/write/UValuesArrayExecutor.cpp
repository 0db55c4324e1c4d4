#include "convert/write/UValuesArrayExecutor.h"

#include <stdexcept>

#include "convert/write/USqlCreator.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"

namespace larkspan {

void TValuesArrayExecutor::Prepare() {
  TSqlCreator& creator = Creator();
  creator.Prepare();
  // Split once: the head up to the keyword after the column list, and one
  // row; a table or column named "values" cannot confuse that.
  prefix_ = creator.GetInsertHead();
  rowTemplate_ = creator.MakeTemplate("\r\n" + creator.GetInsertValuesRow() + ",");
  suffix_ = Settings().SkipExistingKeyClause;
  rowOpen_ = false;
  pending_.clear();
  rows_.clear();
  values_.Clear();
  lastRow_ = -1;
}

void TValuesArrayExecutor::StartRow(std::int64_t row) {
  rowTemplate_.Reset();
  values_.StartRow(row);
  rowOpen_ = true;
}

void TValuesArrayExecutor::AbandonRow() {
  rowTemplate_.Reset();
  values_.DropUnfinishedRow();
  rowOpen_ = false;
}

void TValuesArrayExecutor::SetValue(std::int64_t row, std::size_t i, std::string_view value,
                                    bool isNull) {
  if (!rowOpen_ || i == 0) StartRow(row);
  try {
    Creator().RenderValue(rowTemplate_, i, value, isNull);
  } catch (...) {
    AbandonRow();
    throw;
  }
  values_.Add(value, isNull);
}

std::size_t TValuesArrayExecutor::StatementLength(std::size_t rowTextLength) const {
  // The last row's "," is not sent.
  return prefix_.size() + rowTextLength - 1 + suffix_.size();
}

void TValuesArrayExecutor::PostRow(std::int64_t row) {
  if (!rowOpen_) throw std::logic_error("TValuesArrayExecutor.PostRow: the row has no values");
  lastRow_ = row;
  rowText_.clear();
  try {
    rowTemplate_.AppendTo(rowText_);
  } catch (...) {
    AbandonRow();
    throw;
  }
  const std::size_t alone = StatementLength(rowText_.size());
  if (!FitsServer(alone)) {
    rowOpen_ = false;
    values_.FinishRow();
    RowFailed(values_, values_.RowCount() - 1, TooLargeMessage(alone));
    values_.DropLastRow();
    return;
  }
  // Earlier rows go first when this one would make their statement too long.
  if (!rows_.empty() && !FitsServer(StatementLength(pending_.size() + rowText_.size()))) Flush();
  rowOpen_ = false;
  values_.FinishRow();
  rows_.push_back({pending_.size(), rowText_.size()});
  pending_.append(rowText_);
  if (rows_.size() >= static_cast<std::size_t>(BatchSize()) || Settings().OneRowPerStatement)
    Flush();
}

void TValuesArrayExecutor::Finish() {
  if (rowOpen_) AbandonRow();
  Flush();
}

void TValuesArrayExecutor::Flush() {
  if (rows_.empty()) return;
  struct TClearAfter {
    TValuesArrayExecutor& executor;
    ~TClearAfter() {
      executor.rows_.clear();
      executor.pending_.clear();
      executor.values_.ClearFinishedRows();
    }
  } clearAfter{*this};
  SendRows(0, rows_.size());
}

void TValuesArrayExecutor::BuildStatement(std::size_t first, std::size_t last) {
  const std::size_t begin = rows_[first].Offset;
  const std::size_t end = rows_[last - 1].Offset + rows_[last - 1].Length - 1;
  statement_.assign(prefix_);
  statement_.append(pending_, begin, end - begin);
  statement_.append(suffix_);
}

void TValuesArrayExecutor::SendRows(std::size_t first, std::size_t last) {
  BuildStatement(first, last);
  data::TQuery& query = Query();
  ++statementCount_;
  try {
    query.SetSQLWithoutParams(statement_);
    query.Execute();
  } catch (const data::EDatabaseError& error) {
    if (data::IsConnectionFailure(error)) {
      // No further statement reaches the table: the rows not sent yet are
      // not written. Each is a failed row, kept with its values, and the
      // step fails rather than trying row after row on a dead connection.
      message_.assign("The connection failed, so the row was not written:\r\n")
          .append(error.what());
      for (std::size_t row = first; row < rows_.size(); ++row) RowFailed(values_, row, message_);
      throw;
    }
    if (last - first == 1) {
      message_.clear();
      AppendStatementForMessage(message_, statement_);
      message_.append("\r\n").append(error.what());
      RowFailed(values_, first, message_);
      return;
    }
    // The statement left nothing behind: its good rows go again, apart from
    // the failing ones.
    const std::size_t middle = first + (last - first) / 2;
    SendRows(first, middle);
    SendRows(middle, last);
    return;
  }
  if (!suffix_.empty()) {
    // A row whose key existed counts no affected row.
    const std::int64_t rows = static_cast<std::int64_t>(last - first);
    const std::int64_t affected = query.RowsAffected();
    if (affected >= 0 && affected < rows) skippedRows_ += rows - affected;
  }
}

}  // namespace larkspan

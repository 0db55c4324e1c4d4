/*
 * Shared helpers of the row-writing strategies: checked access to the query and creator, reporting
 * a failed row to the events, and building error messages that stay short.
 */
#include "convert/write/UDBWriteExecutor.h"

#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {

data::TQuery& TDBWriteExecutor::Query() const {
  if (!query_) throw std::logic_error(std::string(ClassName()) + ": no query is set");
  return *query_;
}

TSqlCreator& TDBWriteExecutor::Creator() const {
  if (!creator_) throw std::logic_error(std::string(ClassName()) + ": no SQL creator is set");
  return *creator_;
}

void TDBWriteExecutor::RowFailed(const TRowValueStore& store, std::size_t row,
                                 std::string_view message) {
  if (!events_)
    throw std::logic_error(std::string(ClassName()) + ": no handler of failed rows is set");
  // error_ is reused from row to row: the store's row is copied into it first, then the message
  // replaces whatever the copy or an earlier failure left.
  store.CopyTo(row, error_);
  error_.Message.assign(message);
  ++failedRows_;
  events_->RowFailed(error_);
}

void TDBWriteExecutor::AppendStatementForMessage(std::string& out, std::string_view sql) {
  // A statement of many rows or a large value says nothing more for being
  // shown whole; the row's values travel with the error anyway.
  constexpr std::size_t kShownCharacters = 1000;
  const std::string_view shown = Utf8Left(sql, kShownCharacters);
  out.append(shown);
  // For example, a 1500-character statement becomes its first 1000 characters plus " ...", and a
  // shorter one is shown whole.
  if (shown.size() < sql.size()) out.append(" ...");
}

std::string TDBWriteExecutor::TooLargeMessage(std::size_t statementBytes) const {
  return "Row too large: its statement would be " + std::to_string(statementBytes) +
         " bytes, and the server takes at most " + std::to_string(settings_.MaxStatementBytes) +
         " bytes per statement";
}

}  // namespace larkspan

/*
 * Drives one write run on a database connection through a chosen executor. SetConnection rebuilds
 * the owned query and drops any executor. Both SetConnection and SetTableStruct point the
 * creator's helper at the connection, so their order does not matter. BeforeWork resets the
 * counters, checks the setup, empties the table for Replace, then picks, adjusts and creates the
 * executor. SetValue and Write pass rows to that executor, numbered by rowCounter_. AfterWork
 * finishes it and keeps its skipped and failed counts after it is released.
 */
#include "convert/write/UUniDBWriter.h"

#include <stdexcept>

#include "convert/write/UOneByOneExecutor.h"
#include "convert/write/USqlCreator.h"
#include "convert/write/UValuesArrayExecutor.h"
#include "convert/write/UWriteEvents.h"
#include "convert/write/UWriteStrategy.h"
#include "db/UDBHelper.h"
#include "log/ULog.h"
#include "platform/Utf8.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "schema/UTableStruct.h"

namespace larkspan {

TUniDBWriter::TUniDBWriter() = default;

TUniDBWriter::~TUniDBWriter() {
  // The strategy uses the query: it goes first.
  executor_.reset();
  query_.reset();
}

void TUniDBWriter::SetConnection(data::TConnection* connection) {
  // The executor holds a pointer to the current query, so it is dropped before the query is
  // replaced.
  executor_.reset();
  query_.reset();
  connection_ = connection;
  if (connection_) query_ = std::make_unique<data::TQuery>(*connection_);
  // This runs only once a structure exists. SetTableStruct repeats the call, so either order
  // leaves the helper on the current connection.
  if (TableStruct()) SqlCreator().Helper().SetConnection(connection_);
}

void TUniDBWriter::SetTableStruct(TTableStruct* structure) {
  TDBWriter::SetTableStruct(structure);
  // Texts are escaped the way this connection's server reads them.
  SqlCreator().Helper().SetConnection(connection_);
}

data::TQuery& TUniDBWriter::Query() const {
  if (!query_) throw std::logic_error(std::string(ClassName()) + ": no connection is set");
  return *query_;
}

void TUniDBWriter::ExecSql(const std::string& sql) {
  data::TQuery& query = Query();
  query.SetSQL(sql);
  query.Execute();
}

bool TUniDBWriter::IsLoadType(std::string_view lowerLoadType) const {
  return AsciiLower(GetLoadType()) == lowerLoadType;
}

void TUniDBWriter::BeforeWork() {
  executor_.reset();
  rowCounter_ = 0;
  abort_ = false;
  skippedRows_ = 0;
  failedRows_ = 0;
  if (GetWriteFieldNames().Empty()) throw std::runtime_error("FieldNames is not init.");
  if (!WriteEvents())
    throw std::logic_error(std::string(ClassName()) +
                           ".BeforeWork: no handler of failed rows is set");
  CheckUpdateKey();
  CheckBeforeWork();
  // If CheckBeforeWork sets the abort flag, BeforeWork stops here with no executor, and SetValue
  // and Write then do nothing.
  if (abort_) return;
  EmptyTableIfReplace();
  BeforeCreateExecutor();
  // A failure while choosing or creating the strategy drops any half-prepared executor and still
  // runs AfterFinishWork before the error goes on.
  try {
    ChooseExecutor();
    ApplyWriteStrategy();
    CreateExecutor();
  } catch (...) {
    executor_.reset();
    AfterFinishWork();
    throw;
  }
}

void TUniDBWriter::CheckUpdateKey() {
  // Without its key an update would change every row of the table: the
  // creator refuses to build it, before anything is written.
  if (!IsLoadType("update")) return;
  TSqlCreator& creator = SqlCreator();
  creator.Prepare();
  (void)creator.GetUpdateSql();
}

void TUniDBWriter::EmptyTableIfReplace() {
  if (!IsLoadType("replace")) return;
  const TSqlCreator& creator = SqlCreator();
  // Truncate is tried first, and any std::exception from it is only logged. The delete statement
  // follows, and its database error is raised again with the statement text in front.
  try {
    ExecSql(creator.GetTruncateSql());
    return;
  } catch (const std::exception& error) {
    TLog::GetGlobalLogger().Debug("TUniDBWriter.EmptyTableIfReplace: " + std::string(error.what()));
  }
  const std::string sql = creator.GetDeleteSql();
  try {
    ExecSql(sql);
  } catch (const data::EDatabaseError& error) {
    throw data::EDatabaseError(sql + "\r\n" + error.what(), error.NativeError, error.SqlState);
  }
}

void TUniDBWriter::ApplyWriteStrategy() {
  const std::string& strategy = WriteStrategy();
  // Example: asking for one_by_one when values_array was chosen switches to one_by_one, while
  // asking for bulk keeps values_array and sends a note.
  if (strategy == kWriteStrategyAuto || strategy == executorName_) return;
  if (strategy == kWriteStrategyOneByOne) {
    executorName_ = strategy;
    return;
  }
  NoteStrategyNotUsed("this destination is not written that way");
}

void TUniDBWriter::NoteStrategyNotUsed(const std::string& reason) {
  WriteEvents()->Note("Write strategy " + WriteStrategy() + " is not used for " +
                      SqlCreator().GetQualifiedTableName() + ": " + reason +
                      "; rows are written by " + executorName_);
}

std::unique_ptr<TDBWriteExecutor> TUniDBWriter::NewExecutor(const std::string& name) {
  // Names compare exactly; any other name is the one-by-one strategy.
  if (name == kWriteStrategyValuesArray) return std::make_unique<TValuesArrayExecutor>();
  return std::make_unique<TOneByOneExecutor>();
}

void TUniDBWriter::CreateExecutor() {
  executor_ = NewExecutor(executorName_);
  TWriteSettings settings;
  // The override fills the settings before the executor gets them. Prepare runs last, once the
  // creator, settings, events and query are all set.
  PrepareWriteSettings(settings);
  executor_->SetSqlCreator(&SqlCreator());
  executor_->SetSettings(std::move(settings));
  executor_->SetEvents(WriteEvents());
  executor_->SetQuery(&Query());
  executor_->Prepare();
}

TDBWriteExecutor& TUniDBWriter::RequireExecutor() const {
  if (!executor_)
    throw std::logic_error(std::string(ClassName()) + ": BeforeWork has not prepared a strategy");
  return *executor_;
}

void TUniDBWriter::SetValue(int fieldIndex, std::string_view value, bool isNull) {
  if (abort_) return;
  RequireExecutor().SetValue(rowCounter_, static_cast<std::size_t>(fieldIndex), value, isNull);
}

void TUniDBWriter::Write() {
  if (abort_) return;
  TDBWriteExecutor& executor = RequireExecutor();
  // The counter advances before PostRow, so even a row whose PostRow raises uses up its index.
  const std::int64_t row = rowCounter_++;
  executor.PostRow(row);
}

std::int64_t TUniDBWriter::SkippedRows() const {
  // During a run this is the live executor's count; after EndRun it is the saved copy.
  return executor_ ? executor_->SkippedRows() : skippedRows_;
}

std::int64_t TUniDBWriter::FailedRows() const {
  return executor_ ? executor_->FailedRows() : failedRows_;
}

void TUniDBWriter::EndRun() {
  // The counts are saved before the executor is released, so SkippedRows and FailedRows still
  // answer after the run.
  if (executor_) {
    skippedRows_ = executor_->SkippedRows();
    failedRows_ = executor_->FailedRows();
  }
  executor_.reset();
  AfterFinishWork();
}

void TUniDBWriter::AfterWork() {
  if (!executor_) return;
  try {
    executor_->Finish();
  } catch (...) {
    // When Finish fails, the counts are still kept and AfterFinishWork still runs before the error
    // goes on.
    EndRun();
    throw;
  }
  EndRun();
  // Example: 3 skipped rows give "3 rows were skipped: their keys already exist in " plus the
  // table name; a single row gets the singular wording.
  if (skippedRows_ > 0) {
    WriteEvents()->Note(std::to_string(skippedRows_) +
                        (skippedRows_ == 1 ? " row was skipped: its key already exists in "
                                           : " rows were skipped: their keys already exist in ") +
                        SqlCreator().GetQualifiedTableName());
  }
}

std::string TUniDBWriter::GetDescription() const {
  if (!TableStruct()) return "To Table: ";
  return "To Table: " + SqlCreator().GetQualifiedTableName();
}

}  // namespace larkspan

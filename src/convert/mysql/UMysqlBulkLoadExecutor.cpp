#include "convert/mysql/UMysqlBulkLoadExecutor.h"

#include <cctype>
#include <exception>
#include <stdexcept>
#include <utility>

#include "convert/write/USqlCreator.h"
#include "db/UDBHelper.h"
#include "parse/UConvertError.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"

namespace larkspan {
namespace {

// The field text as LOAD DATA reads it back with ESCAPED BY '\': the
// escape character and every character that could end a field or a line
// (or that the server would take for one) escaped.
void AppendLoadText(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    char escaped;
    switch (c) {
      case '\\': escaped = '\\'; break;
      case '\t': escaped = 't'; break;
      case '\n': escaped = 'n'; break;
      case '\r': escaped = 'r'; break;
      case '\0': escaped = '0'; break;
      default: continue;
    }
    out.append(text, from, i - from);
    out.push_back('\\');
    out.push_back(escaped);
    from = i + 1;
  }
  out.append(text, from, text.size() - from);
}

bool StartsWithType(const std::string& dbType, std::string_view type) {
  if (dbType.size() < type.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(dbType[i])) != type[i]) return false;
  return dbType.size() == type.size() || dbType[type.size()] == '(' || dbType[type.size()] == ' ';
}

}  // namespace

TMysqlBulkLoadExecutor::~TMysqlBulkLoadExecutor() {
  if (!loadStarted_) return;
  try {
    if (load_.Running()) load_.Finish();
  } catch (...) {
    // The load's error: the transaction is rolled back either way.
  }
  try {
    if (loadConnection_) loadConnection_->Rollback();
  } catch (...) {
    // A rollback that fails leaves the transaction to the closing connection.
  }
}

void TMysqlBulkLoadExecutor::Prepare() {
  batch_ = std::make_unique<TValuesArrayExecutor>();
  batch_->SetSqlCreator(&Creator());
  batch_->SetSettings(Settings());
  batch_->SetEvents(Events());
  batch_->SetQuery(&Query());
  batch_->Prepare();
  BuildStatement();
  load_.Buffer().clear();
  values_.Clear();
  rowOpen_ = false;
  refused_ = false;
  lastRow_ = -1;
}

void TMysqlBulkLoadExecutor::BuildStatement() {
  const TSqlCreator& creator = Creator();
  const TDBHelper& helper = creator.Helper();
  std::string columns, assignments;
  for (std::size_t i = 0; i < creator.FieldCount(); ++i) {
    const std::string name = helper.QuoteName(creator.FieldName(i));
    const std::string variable = "@v" + std::to_string(i);
    std::string expression = creator.GetValueExpression(i, variable);
    const TValueClass valueClass = creator.ValueClass(i);
    if (valueClass == TValueClass::Number || valueClass == TValueClass::Boolean) {
      // A statement's number literal is a number; a loaded field is a text,
      // which a BIT column would take as bytes and a YEAR column read with
      // its two-digit rules.
      const std::string& type = creator.FieldDBType(i);
      if (StartsWithType(type, "bit")) expression = "cast(" + variable + " as unsigned)";
      if (StartsWithType(type, "year")) expression = "cast(" + variable + " as signed)";
    }
    if (!columns.empty()) columns.push_back(',');
    if (expression == variable) {
      columns.append(name);
      continue;
    }
    columns.append(variable);
    if (!assignments.empty()) assignments.push_back(',');
    assignments.append(name).append("=").append(expression);
  }
  // The file name is never opened: the rows come from Read.
  statement_ = "LOAD DATA LOCAL INFILE 'rows' INTO TABLE " + creator.GetQualifiedTableName() +
               " CHARACTER SET utf8mb4 FIELDS TERMINATED BY '" + helper.EscapeString("\t") +
               "' ENCLOSED BY '' ESCAPED BY '" + helper.EscapeString("\\") +
               "' LINES TERMINATED BY '" + helper.EscapeString("\n") + "' STARTING BY '' (" +
               columns + ")";
  if (!assignments.empty()) statement_ += " SET " + assignments;
}

void TMysqlBulkLoadExecutor::StartRow(std::int64_t row) {
  if (rowOpen_) AbandonRow();
  values_.StartRow(row);
  rowStart_ = load_.Buffer().size();
  nextField_ = 0;
  rowOpen_ = true;
}

void TMysqlBulkLoadExecutor::AbandonRow() {
  load_.Buffer().resize(rowStart_);
  values_.DropUnfinishedRow();
  rowOpen_ = false;
}

void TMysqlBulkLoadExecutor::SetValue(std::int64_t row, std::size_t i, std::string_view value,
                                      bool isNull) {
  if (refused_) {
    batch_->SetValue(row, i, value, isNull);
    return;
  }
  if (!rowOpen_ || i == 0) StartRow(row);
  if (i != nextField_) {
    AbandonRow();
    throw std::logic_error("TMysqlBulkLoadExecutor.SetValue: the fields of a row come in order");
  }
  try {
    const TBindValue& load = Creator().GetLoadValue(i, value, isNull);
    std::string& chunk = load_.Buffer();
    if (i > 0) chunk.push_back('\t');
    switch (load.Kind) {
      case TBindValue::TKind::Null:
        chunk.append("\\N");
        break;
      case TBindValue::TKind::Boolean:
        chunk.push_back(load.Boolean ? '1' : '0');
        break;
      default:
        AppendLoadText(chunk, load.Text);
        break;
    }
  } catch (...) {
    AbandonRow();
    throw;
  }
  values_.Add(value, isNull);
  ++nextField_;
}

void TMysqlBulkLoadExecutor::PostRow(std::int64_t row) {
  lastRow_ = row;
  if (refused_) {
    batch_->PostRow(row);
    return;
  }
  if (!rowOpen_ || nextField_ != Creator().FieldCount()) {
    if (rowOpen_) AbandonRow();
    throw std::logic_error("TMysqlBulkLoadExecutor.PostRow: the row has no value for every field");
  }
  load_.Buffer().push_back('\n');
  values_.FinishRow();
  rowOpen_ = false;
  if (!loadStarted_) StartLoad();
  if (values_.RowCount() >= static_cast<std::size_t>(kChunkRows)) {
    LoadChunk();
  } else if (loadStarted_ && !startError_) {
    load_.PublishIfFull();
  }
}

void TMysqlBulkLoadExecutor::StartLoad() {
  loadStarted_ = true;
  loadConnection_ = &Query().Connection();
  try {
    loadConnection_->StartTransaction();
    load_.Start(*loadConnection_, statement_);
  } catch (...) {
    startError_ = std::current_exception();
  }
}

void TMysqlBulkLoadExecutor::Finish() {
  if (rowOpen_) AbandonRow();
  if (!refused_) LoadChunk();
  batch_->Finish();
}

void TMysqlBulkLoadExecutor::LoadChunk() {
  if (values_.RowCount() == 0 || !loadStarted_) return;
  struct TClearAfter {
    TMysqlBulkLoadExecutor& executor;
    ~TClearAfter() {
      executor.load_.Buffer().clear();
      executor.values_.ClearFinishedRows();
    }
  } clearAfter{*this};
  data::TConnection& connection = *loadConnection_;
  const auto rows = static_cast<std::int64_t>(values_.RowCount());
  data::TLocalDataOutcome outcome;
  try {
    loadStarted_ = false;
    if (startError_) std::rethrow_exception(std::exchange(startError_, nullptr));
    outcome = load_.Finish();
  } catch (const data::ELocalDataRefused& error) {
    connection.Rollback();
    refused_ = true;
    Events()->Note(std::string("LOAD DATA LOCAL INFILE is refused (") + error.what() +
                   "): rows are written by values_array instead of bulk");
    ResendChunk();
    return;
  } catch (const data::EDatabaseError& error) {
    if (data::IsConnectionFailure(error)) {
      FailRows(0, "The connection failed", error);
      throw;
    }
    // The rows go again one statement at a time, and a row the server
    // refuses comes back with its own error. A rollback that fails closes
    // the connection and ends the run.
    connection.Rollback();
    ResendChunk();
    return;
  }
  if (outcome.Warnings == 0 && outcome.RowsAffected == rows) {
    try {
      connection.Commit();
    } catch (const std::exception& error) {
      FailRows(0, "The commit failed", error);
      throw;
    }
    ++loadedChunks_;
    return;
  }
  connection.Rollback();
  ResendChunk();
}

void TMysqlBulkLoadExecutor::FailRows(std::size_t first, const char* what,
                                      const std::exception& error) {
  const std::string message =
      std::string(what) + ", so the row was not written:\r\n" + error.what();
  for (std::size_t row = first; row < values_.RowCount(); ++row) RowFailed(values_, row, message);
}

void TMysqlBulkLoadExecutor::ResendChunk() {
  ++resentChunks_;
  std::size_t row = 0;
  try {
    for (; row < values_.RowCount(); ++row) {
      const std::int64_t index = values_.RowIndex(row);
      try {
        for (std::size_t i = 0; i < values_.ValueCount(row); ++i)
          batch_->SetValue(index, i, values_.Value(row, i), values_.IsNull(row, i));
      } catch (const EConvertError& error) {
        // These values were converted once already; a second refusal still
        // belongs to its own row.
        RowFailed(values_, row, error.what());
        continue;
      }
      batch_->PostRow(index);
    }
    batch_->Finish();
  } catch (const std::exception& error) {
    // values_array gave back the rows it held; those of the chunk it was
    // not given yet are not written either.
    FailRows(row + 1, "The connection failed", error);
    throw;
  }
}

std::int64_t TMysqlBulkLoadExecutor::SkippedRows() const {
  return skippedRows_ + (batch_ ? batch_->SkippedRows() : 0);
}

std::int64_t TMysqlBulkLoadExecutor::FailedRows() const {
  return TDBWriteExecutor::FailedRows() + (batch_ ? batch_->FailedRows() : 0);
}

}  // namespace larkspan

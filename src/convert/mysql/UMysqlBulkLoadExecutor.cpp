#include "convert/mysql/UMysqlBulkLoadExecutor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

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

void TMysqlBulkLoadExecutor::Prepare() {
  batch_ = std::make_unique<TValuesArrayExecutor>();
  batch_->SetSqlCreator(&Creator());
  batch_->SetSettings(Settings());
  batch_->SetEvents(Events());
  batch_->SetQuery(&Query());
  batch_->Prepare();
  BuildStatement();
  chunk_.clear();
  readOffset_ = 0;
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
  rowStart_ = chunk_.size();
  nextField_ = 0;
  rowOpen_ = true;
}

void TMysqlBulkLoadExecutor::AbandonRow() {
  chunk_.resize(rowStart_);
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
    if (i > 0) chunk_.push_back('\t');
    switch (load.Kind) {
      case TBindValue::TKind::Null:
        chunk_.append("\\N");
        break;
      case TBindValue::TKind::Boolean:
        chunk_.push_back(load.Boolean ? '1' : '0');
        break;
      default:
        AppendLoadText(chunk_, load.Text);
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
  chunk_.push_back('\n');
  values_.FinishRow();
  rowOpen_ = false;
  if (values_.RowCount() >= static_cast<std::size_t>(kChunkRows)) LoadChunk();
}

void TMysqlBulkLoadExecutor::Finish() {
  if (rowOpen_) AbandonRow();
  if (!refused_) LoadChunk();
  batch_->Finish();
}

std::size_t TMysqlBulkLoadExecutor::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, chunk_.size() - readOffset_);
  std::memcpy(buffer, chunk_.data() + readOffset_, count);
  readOffset_ += count;
  return count;
}

void TMysqlBulkLoadExecutor::LoadChunk() {
  if (values_.RowCount() == 0) return;
  struct TClearAfter {
    TMysqlBulkLoadExecutor& executor;
    ~TClearAfter() {
      executor.chunk_.clear();
      executor.readOffset_ = 0;
      executor.values_.ClearFinishedRows();
    }
  } clearAfter{*this};
  data::TConnection& connection = Query().Connection();
  const auto rows = static_cast<std::int64_t>(values_.RowCount());
  readOffset_ = 0;
  connection.StartTransaction();
  data::TLocalDataOutcome outcome;
  try {
    outcome = connection.ExecWithLocalData(statement_, *this);
  } catch (const data::ELocalDataRefused& error) {
    connection.Rollback();
    refused_ = true;
    Events()->Note(std::string("LOAD DATA LOCAL INFILE is refused (") + error.what() +
                   "): rows are written by values_array instead of bulk");
    ResendChunk();
    return;
  } catch (const data::EDatabaseError&) {
    // The rows go again one statement at a time, and a row the server
    // refuses comes back with its own error. A rollback that fails closes
    // the connection and ends the run.
    connection.Rollback();
    ResendChunk();
    return;
  }
  if (outcome.Warnings == 0 && outcome.RowsAffected == rows) {
    connection.Commit();
    ++loadedChunks_;
    return;
  }
  connection.Rollback();
  ResendChunk();
}

void TMysqlBulkLoadExecutor::ResendChunk() {
  ++resentChunks_;
  for (std::size_t row = 0; row < values_.RowCount(); ++row) {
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
}

std::int64_t TMysqlBulkLoadExecutor::SkippedRows() const {
  return skippedRows_ + (batch_ ? batch_->SkippedRows() : 0);
}

std::int64_t TMysqlBulkLoadExecutor::FailedRows() const {
  return TDBWriteExecutor::FailedRows() + (batch_ ? batch_->FailedRows() : 0);
}

}  // namespace larkspan

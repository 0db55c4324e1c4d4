/*
 * Reads rows from a data-layer connection. SetConnection rebuilds the query, the script and the
 * dialect helper. Open runs SQL through the script into the query with read-ahead, fills column
 * names once, counts rows with a separate statement and starts at row 1. OpenFirst wraps a table
 * statement in the helper's top form for previews. GetValue turns values into text: NULL becomes
 * empty, binary becomes hex, and everything else uses either the date-aware formatter or the
 * layer's text. The reader keeps rowNo_ in step with the query cursor itself.
 */
#include "convert/read/UUniDBReader.h"

#include <stdexcept>

#include "convert/read/UOuterOrderBy.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlPasswordMask.h"
#include "log/ULog.h"
#include "parse/UHexText.h"
#include "parse/UValueTextUtil.h"
#include "platform/Utf8.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"
#include "platform/data/SqlLexer.h"

namespace larkspan {
namespace {

bool IsBinaryValueType(data::TFieldType type) {
  using enum data::TFieldType;
  return type == ftBytes || type == ftVarBytes || type == ftBlob || type == ftGraphic ||
         type == ftTypedBinary || type == ftOraBlob;
}

}  // namespace

TUniDBReader::TUniDBReader() = default;

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(data::TConnection* connection) {
  // The old query and script are dropped before the connection changes. A null connection leaves
  // all three objects null, and RequireQuery then throws.
  query_.reset();
  script_.reset();
  helper_.reset();
  connection_ = connection;
  if (!connection_) return;
  query_ = std::make_unique<data::TQuery>(*connection_);
  // A fetch size set before any connection existed is applied to the new query here.
  query_->SetFetchRows(fetchRows_);
  script_ = std::make_unique<data::TScript>(*connection_);
  script_->OnError = [](const std::string& statement, const data::EDatabaseError& error) {
    TLog::GetGlobalLogger().Debug("Script Error: " + statement + "\r\n" + error.what());
    TLog::GetLogger("cmdline").Error("Run sql error: " + statement + "\r\n" + error.what());
  };
  helper_ = TDBObjectFactory::NewDBHelper(connection_->ProviderName);
  helper_->SetConnection(connection_);
}

data::TQuery& TUniDBReader::RequireQuery() const {
  if (!query_) throw std::runtime_error("Query is nil");
  return *query_;
}

void TUniDBReader::Open() {
  TLogger& log = TLog::GetGlobalLogger();
  log.Debug("TUniDBReader.Open");
  // The password-masked statement is built only when debug logging is on.
  if (log.IsEnabled(TLogLevel::Debug)) log.Debug(MaskSqlPasswords(SQL));
  data::TQuery& query = RequireQuery();
  query.Close();
  // The run reads every row once, in order: the next rows are fetched while
  // the current ones are written.
  query.SetReadAhead(true);
  script_->SetSQL(SQL);
  script_->Open(query);
  // Names are filled only when the list is empty. Close clears it, so reopening without Close
  // keeps the previous names.
  if (columnNames_.Empty()) FillColumnNames();
  ComputeRecordCount();
  rowNo_ = 1;
}

void TUniDBReader::OpenFirst(int count) {
  // A query is opened in full; only table statements are wrapped in the top form.
  if (SourceKind == "Query") {
    Open();
    return;
  }
  data::TQuery& query = RequireQuery();
  // SQL keeps the rewritten top statement after this call.
  SQL = helper_->GetTopSql(SQL, count);
  TLogger& log = TLog::GetGlobalLogger();
  log.Debug("TUniDBReader.OpenFirst");
  if (log.IsEnabled(TLogLevel::Debug)) log.Debug(MaskSqlPasswords(SQL));
  query.Close();
  query.SetReadAhead(false);
  try {
    OpenTopQuery();
  } catch (const std::exception& e) {
    // An "Invalid expression" failure is retried once with the same statement; a second failure
    // propagates to the caller.
    if (TrimBlanks(e.what()) == "Invalid expression") {
      OpenTopQuery();
    } else {
      // A preview of a table that cannot be read shows no rows.
      log.Debug("TUniDBReader.OpenFirst: " + std::string(e.what()));
    }
  }
  // Checking Active avoids reading fields when the swallowed failure left the query closed.
  if (columnNames_.Empty() && query.Active()) FillColumnNames();
  ComputeRecordCount();
}

void TUniDBReader::OpenTopQuery() {
  data::TQuery& query = RequireQuery();
  query.SetSQL(SQL);
  query.Open();
  rowNo_ = 1;
}

void TUniDBReader::FillColumnNames() {
  data::TQuery& query = RequireQuery();
  for (std::size_t i = 0; i < query.FieldCount(); ++i) columnNames_.Add(query.Field(i).Name());
}

std::string TUniDBReader::GetCountSql() const {
  // A statement's own terminator cannot stand inside the derived table, and
  // a trailing line comment must not swallow its closing parenthesis.
  std::string_view statement = TrimBlanks(SQL);
  // For example, "select * from t order by a;;" loses both semicolons, then the ORDER BY. It
  // becomes "select count(1) from (select * from t\n) a". The newline ends any trailing line
  // comment before the bracket.
  while (statement.ends_with(';'))
    statement = TrimBlanks(statement.substr(0, statement.size() - 1));
  // Without a connection, only the terminators are removed.
  if (connection_) statement = WithoutTrailingOrderBy(statement, data::SqlDialectOf(connection_->ProviderName));
  return "select count(1) from (" + std::string(statement) + "\n) a";
}

void TUniDBReader::ComputeRecordCount() {
  // The layer's results are forward only and do not know their size, so the
  // count is always the counting statement (run beside the open result).
  const std::string countSql = GetCountSql();
  try {
    data::TQuery count(*connection_);
    count.SetSQL(countSql);
    count.Open();
    recordCount_ = count.Field(0).AsLargeInt();
  } catch (const std::exception& e) {
    TLog::GetGlobalLogger().Debug("count query error: " + countSql + "\r\n" + e.what());
    // -1 marks a failed count, which readers and windows pass on as unknown.
    recordCount_ = -1;
  }
}

void TUniDBReader::Close() {
  columnNames_.Clear();
  if (query_) query_->Close();
  recordCount_ = 0;
}

void TUniDBReader::GotoIndex(std::int64_t index) {
  TLog::GetGlobalLogger().Debug("TUniDBReader.GotoIndex, param index: " + std::to_string(index) +
                                ", self index: " + std::to_string(rowNo_) +
                                ", RecNo: " + std::to_string(query_ ? query_->RecNo() : 0));
  // The reader moves only forward. Asking for row 1 away from row 1 throws when the query is
  // missing, inactive or at its end. Otherwise, an index at or below rowNo_ leaves the position
  // unchanged.
  if (index == 1 && rowNo_ != 1) {
    if (!query_) throw std::runtime_error("Query is nil");
    if (!query_->Active()) throw std::runtime_error("Query is not active");
    if (query_->Eof()) throw std::runtime_error("Query is end");
  }
  while (rowNo_ < index && HasNext()) Next();
}

bool TUniDBReader::HasNext() const { return query_ && !query_->Eof(); }

void TUniDBReader::Next() {
  data::TQuery& query = RequireQuery();
  // The counter advances before the cursor, so rowNo_ always names the row the cursor is on.
  ++rowNo_;
  query.Next();
}

void TUniDBReader::GetColumnName(int index, std::string& text) const {
  text = RequireQuery().Field(static_cast<std::size_t>(index)).Name();
}

void TUniDBReader::GetValue(int index, std::string& text) const {
  const data::TField& field = RequireQuery().Field(static_cast<std::size_t>(index));
  if (field.IsNull()) {
    text.clear();
  } else if (IsBinaryValueType(field.DataType())) {
    // Binary values are sent as upper-case hex text.
    BytesToHexText(field.AsBytes(), text);
  } else if (TConvertGlobalStore::ReadDateTimeAsText()) {
    FieldValueToText(field, text);
  } else {
    text.assign(field.AsText());
  }
}

bool TUniDBReader::IsNull(int index) const {
  return RequireQuery().Field(static_cast<std::size_t>(index)).IsNull();
}

void TUniDBReader::SetFetchRows(int count) {
  fetchRows_ = count;
  if (query_) query_->SetFetchRows(count);
}

// Before a connection exists, this returns the remembered value.
int TUniDBReader::GetFetchRows() const { return query_ ? query_->FetchRows() : fetchRows_; }

}  // namespace larkspan

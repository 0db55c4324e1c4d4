/*
 * Makes a source out of one SQL query. At construction it takes the published source side: that
 * side's database type, a helper for it, a table structure bound to it, and a reader, all handed
 * to the base. The reader gets the query for the info read, and for the data read either the query
 * or, with a run key range, the query wrapped to read rows past a key in key order. The item name
 * defaults to "Data" and also names the destination.
 */
#include "convert/options/UQuerySourceOptions.h"

#include <stdexcept>

#include "convert/options/USourceSide.h"
#include "convert/read/UDBReader.h"
#include "convert/read/UOuterOrderBy.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "db/UDBObjectFactory.h"
#include "platform/Utf8.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {

TQuerySourceOptions::TQuerySourceOptions() {
  DefaultDestName = "Data";
  OriginName = "Data";
  TDBObjectFactory& side = RequireSourceDBObjectFactory("TQuerySourceOptions");
  dbType_ = side.GetDBType();
  helper_ = TDBObjectFactory::NewDBHelper(dbType_);
  auto tableStruct = std::make_unique<TDBTableStruct>();
  tableStruct->SetFactory(&side);
  // The raw pointers are taken before each unique_ptr is moved into the base; after the move the
  // local pointer is empty.
  dbTableStruct_ = tableStruct.get();
  SetTableStruct(std::move(tableStruct));
  std::unique_ptr<TDBReader> reader =
      RequireSourceConvertObjectFactory("TQuerySourceOptions").CreateReader();
  dbReader_ = reader.get();
  SetDataReader(std::move(reader));
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

std::string TQuerySourceOptions::GetStatement() const {
  std::string_view sql = TrimBlanks(queryOptions_.Sql);
  // Only one trailing ";" goes, and blanks before it stay. So "select 1 ;" gives "select 1 ", and
  // "x;;" gives "x;".
  if (sql.ends_with(';')) sql.remove_suffix(1);
  return std::string(sql);
}

void TQuerySourceOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  TSourceOptions::WriteSessionOptions(ini, section);
  queryOptions_.WriteSessionOptions(ini, section);
}

void TQuerySourceOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  TSourceOptions::ReadSessionOptions(ini, section);
  queryOptions_.ReadSessionOptions(ini, section);
}

bool TQuerySourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TQuerySourceOptions*>(&other);
  return that && queryOptions_.SameAs(that->queryOptions_) && TSourceOptions::SameAs(other);
}

void TQuerySourceOptions::GetDescription(std::string& text) const {
  TSourceOptions::GetDescription(text);
  text += "\r\nSource Field Data Type:\r\n" + TableStruct().GetFieldDataTypeNames().Join("\r\n");
}

void TQuerySourceOptions::GetSourceName(std::string& text) const {
  const std::string& sql = queryOptions_.Sql;
  // A query of 84 characters is shown whole; one of 85 is cut to its first 80 characters and "
  // ...".
  if (Utf8Length(sql) < 85) {
    text = sql;
  } else {
    text = std::string(Utf8Left(sql, 80)) + " ...";
  }
}

void TQuerySourceOptions::GetItemName(std::string& text) const { text = OriginName; }

void TQuerySourceOptions::SetItemName(const std::string& name) {
  DefaultDestName = name;
  OriginName = name;
}

void TQuerySourceOptions::PrepareDataReader() {
  dbReader_->SourceKind = "Query";
  // Only the data read is narrowed by the run key range; the info read below always uses the plain
  // statement.
  dbReader_->SQL = RunKeyRange() ? NarrowedStatement(*RunKeyRange()) : GetStatement();
}

void TQuerySourceOptions::PrepareInfoReader() {
  dbReader_->SourceKind = "Query";
  dbReader_->SQL = GetStatement();
}

std::string TQuerySourceOptions::NarrowedStatement(const TSourceKeyRange& range) const {
  const std::string statement = GetStatement();
  // The outer level is scanned in the dialect of the source's database type, so comments and
  // quoting are read as that server reads them.
  const TOuterLevel level = ScanOuterLevel(statement, data::SqlDialectOf(dbType_));
  if (level.SeveralStatements) {
    throw std::runtime_error(
        "Resume reads the query's rows in key order, which needs a single statement; this query "
        "holds several.");
  }
  if (level.HasOrderBy()) {
    throw std::runtime_error(
        "Resume reads the query's rows in key order and cannot keep the query's own ORDER BY; "
        "remove it from the query.");
  }
  const std::string key = helper_->QuoteName(range.Column);
  // The "\n" before ")" keeps a line comment at the end of the statement from hiding the closing
  // parenthesis.
  std::string sql = "select * from (" + statement + "\n) t";
  // `After` is appended as it is, unquoted. For example, column id with After 100 gives "... ) t
  // where <quoted id> > 100 order by <quoted id>". An empty After reads the whole result in key
  // order.
  if (!range.After.empty()) sql += " where " + key + " > " + range.After;
  return sql + " order by " + key;
}

// A query that is blank, or only ";", counts as no source.
bool TQuerySourceOptions::HasSource() const { return !GetStatement().empty(); }

void TQuerySourceOptions::ApplySelectedColumns() {
  // The columns are taken from the plain statement, never from the narrowed one.
  dbTableStruct_->FillStructBySql(GetStatement());
}

}  // namespace larkspan

/*
 * Answers metadata requests with one fixed INFORMATION_SCHEMA query per kind. FindQuery picks the
 * query and its answer's column names. ReadMysqlMetaData binds the restrictions as text parameters
 * in the order of the placeholders and executes through the caller's statement. It then reads
 * every row as text and passes each through the kind's MapRow when one is set.
 */
#include "platform/data/mysql/MysqlMetaData.h"

#include <functional>
#include <vector>

#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {
namespace {

// Each query's parameters: the database (empty: the current one, or all
// when none is selected), the table name twice (empty: every table), and for
// "Tables" the table type twice (empty: every type).
constexpr const char* kTablesSql =
    "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM INFORMATION_SCHEMA.TABLES"
    " WHERE TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE(), TABLE_SCHEMA)"
    " AND (? = '' OR TABLE_NAME = ?) AND (? = '' OR TABLE_TYPE = ?)"
    " ORDER BY TABLE_SCHEMA, TABLE_NAME";
// NULLIF turns an empty database into NULL, so COALESCE falls through to DATABASE(). That is also
// NULL when no database is selected, leaving TABLE_SCHEMA = TABLE_SCHEMA, which is true for every
// row.
constexpr const char* kColumnsSql =
    "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION,"
    " NUMERIC_SCALE, IS_NULLABLE, COLUMN_DEFAULT FROM INFORMATION_SCHEMA.COLUMNS"
    " WHERE TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE(), TABLE_SCHEMA)"
    " AND (? = '' OR TABLE_NAME = ?)"
    " ORDER BY TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION";
// STATISTICS has a row per index column; an index is unique when its rows
// say NON_UNIQUE = 0.
constexpr const char* kIndexesSql =
    "SELECT INDEX_NAME, MIN(NON_UNIQUE) FROM INFORMATION_SCHEMA.STATISTICS"
    " WHERE TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE(), TABLE_SCHEMA)"
    " AND (? = '' OR TABLE_NAME = ?) AND INDEX_NAME <> 'PRIMARY'"
    " GROUP BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME ORDER BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME";
constexpr const char* kIndexColumnsSql =
    "SELECT INDEX_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.STATISTICS"
    " WHERE TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE(), TABLE_SCHEMA)"
    " AND (? = '' OR TABLE_NAME = ?) AND INDEX_NAME <> 'PRIMARY'"
    " ORDER BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX";
// The answer names SEQ_IN_INDEX as KEY_SEQ.
constexpr const char* kPrimaryKeysSql =
    "SELECT COLUMN_NAME, SEQ_IN_INDEX FROM INFORMATION_SCHEMA.STATISTICS"
    " WHERE TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE(), TABLE_SCHEMA)"
    " AND (? = '' OR TABLE_NAME = ?) AND INDEX_NAME = 'PRIMARY'"
    " ORDER BY TABLE_SCHEMA, TABLE_NAME, SEQ_IN_INDEX";

// Turns a row as read (texts in select-list order) into the answer's row.
using TRowMapper = std::function<std::vector<std::string>(std::vector<std::string>&&)>;

// ColumnNames are the answer's header and must line up with the select list. FiltersTableType adds
// the two table-type parameters, which only kTablesSql has placeholders for.
struct TMetaQuery {
  std::vector<std::string> ColumnNames;
  const char* Sql;
  bool FiltersTableType;
  TRowMapper MapRow;  // empty: the row as read
};

std::string YesNoFlag(bool yes) { return yes ? "1" : "0"; }

// The queries are built on first use. Kinds must match exactly, case included, and any other kind
// gives nullptr.
const TMetaQuery* FindQuery(const std::string& kind) {
  static const TMetaQuery kTables{
      {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}, kTablesSql, true, {}};
  static const TMetaQuery kColumns{{"TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH",
                                    "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "DEFAULT_VALUE"},
                                   kColumnsSql,
                                   false,
                                   [](std::vector<std::string>&& row) {
                                     // IS_NULLABLE, the eighth selected column, says YES or NO; it
                                     // becomes 1 or 0.
                                     row[7] = YesNoFlag(row[7] == "YES");
                                     return std::move(row);
                                   }};
  static const TMetaQuery kIndexes{
      {"INDEX_NAME", "UNIQUE"}, kIndexesSql, false, [](std::vector<std::string>&& row) {
        // MIN(NON_UNIQUE) is 0 for a unique index, giving UNIQUE = 1; a non-unique index gives 1
        // and UNIQUE = 0.
        row[1] = YesNoFlag(row[1] == "0");
        return std::move(row);
      }};
  static const TMetaQuery kIndexColumns{{"INDEX_NAME", "COLUMN_NAME"}, kIndexColumnsSql, false, {}};
  static const TMetaQuery kPrimaryKeys{{"COLUMN_NAME", "KEY_SEQ"}, kPrimaryKeysSql, false, {}};
  if (kind == "Tables") return &kTables;
  if (kind == "Columns") return &kColumns;
  if (kind == "Indexes") return &kIndexes;
  if (kind == "IndexColumns") return &kIndexColumns;
  if (kind == "PrimaryKeys") return &kPrimaryKeys;
  return nullptr;
}

TParamValue TextParam(std::string text) {
  TParamValue value;
  value.Kind = TParamValue::TKind::String;
  value.Text = std::move(text);
  return value;
}

// "TABLE" is what callers ask for; MySQL calls it "BASE TABLE".
std::string TableTypeFilter(const std::string& tableType) {
  // Any other value, empty included, passes unchanged, so an empty restriction still matches every
  // type.
  return tableType == "TABLE" ? "BASE TABLE" : tableType;
}

}  // namespace

TMetaTable ReadMysqlMetaData(TDriverStatement& statement, const std::string& kind,
                             const TMetaRestrictions& restrictions) {
  const TMetaQuery* query = FindQuery(kind);
  if (query == nullptr) ThrowMysqlDriverError("Unknown metadata kind \"" + kind + "\"");

  // Schema wins when both are set; with both empty, the query falls back as described at the SQL.
  const std::string& database = !restrictions.Schema.empty() ? restrictions.Schema : restrictions.Catalog;
  // The table goes in twice because each query tests it once against '' and once against
  // TABLE_NAME.
  std::vector<TParamValue> params{TextParam(database), TextParam(restrictions.Table),
                                  TextParam(restrictions.Table)};
  if (query->FiltersTableType) {
    const std::string type = TableTypeFilter(restrictions.TableType);
    params.push_back(TextParam(type));
    params.push_back(TextParam(type));
  }
  statement.Execute(query->Sql, params);

  TMetaTable table;
  table.ColumnNames = query->ColumnNames;
  TDriverResult* result = statement.Result();
  // Every kind is a SELECT, so a missing result set is reported as an error rather than returned
  // as an empty table.
  if (result == nullptr) ThrowMysqlDriverError("The metadata query returned no result set");
  const std::size_t count = result->Columns().size();
  while (result->Fetch()) {
    std::vector<std::string> row;
    row.reserve(count);
    // A NULL reads as empty text.
    for (std::size_t i = 0; i < count; ++i) row.emplace_back(result->Text(i));
    table.Rows.push_back(query->MapRow ? query->MapRow(std::move(row)) : std::move(row));
  }
  // Ends the result so the connection can run its next command.
  statement.CloseCursor();
  return table;
}

}  // namespace larkspan::data

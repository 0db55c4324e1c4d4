/*
 * Maps column types between database kinds with static lookup tables chosen by the kind's
 * lower-cased short name. TDBFieldTypeMap keeps the source and destination tables that
 * SetSourceDBType and SetDestDBType pick, so both must be called before MapFieldTypes or
 * ConvertType. ConvertType splits a type into a base and a length suffix. It tries the SQL Server
 * to MySQL exact table first, else goes from the source table to an intermediate name to the
 * destination table, and then fits the length. TFieldDataTypeMap looks query field types up in one
 * table per kind, and a set DefaultFieldType takes precedence for strings.
 */
#include "schema/UFieldTypeMap.h"

#include <charconv>
#include <map>
#include <string_view>

#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/Utf8.h"
#include "schema/UFieldTypeSettings.h"

namespace larkspan {

// Keys are lower-case; lookups lower-case the key first.
struct TKindTypeTable {
  std::map<std::string, std::string, std::less<>> entries;

  // Returns a pointer into the static table, or nullptr when the key is absent, so "VARCHAR" and
  // "varchar" find the same entry.
  const std::string* Find(std::string_view key) const {
    const auto it = entries.find(AsciiLower(key));
    return it == entries.end() ? nullptr : &it->second;
  }
};

namespace {

// A MySQL varchar holds at most 16,383 four-byte characters (utf8mb4, the
// character set of created tables); longer columns become text types.
constexpr long long kMysqlVarcharMaxChars = 16383;
// Above this MySQL's BINARY type ends; VARBINARY holds the same bytes.
constexpr long long kMysqlBinaryMaxBytes = 255;

// SQL Server base type (lower case, length stripped except "(max)") to the intermediate name. A
// base not listed here goes through "other" in MapThroughIntermediate.
const TKindTypeTable kMsSqlSource{{
    {"bigint", "bigint"},       {"binary", "raw"},           {"bit", "bit"},
    {"char", "char"},           {"date", "date"},            {"datetime", "datetime"},
    {"decimal", "decimal"},     {"float", "float"},          {"image", "blob"},
    {"int", "int"},             {"money", "money"},          {"nchar", "nchar"},
    {"ntext", "nclob"},         {"numeric", "numeric"},      {"nvarchar", "nvarchar"},
    {"nvarchar(max)", "nclob"}, {"real", "real"},            {"smalldatetime", "datetime"},
    {"smallint", "int"},        {"smallmoney", "money"},     {"sql_variant", "other"},
    {"text", "clob"},           {"timestamp", "varchar"},    {"tinyint", "int"},
    {"uniqueidentifier", "varchar"}, {"varbinary", "blob"},  {"varbinary(max)", "blob"},
    {"varchar", "varchar"},     {"varchar(max)", "clob"},    {"xml", "xml"},
}};

// Intermediate name to MySQL type. A name not listed here falls back to the "other" entry, which
// gives varchar.
const TKindTypeTable kMysqlDest{{
    {"char", "char"},         {"nchar", "char"},        {"varchar", "varchar"},
    {"nvarchar", "nvarchar"}, {"blob", "longblob"},     {"clob", "longtext"},
    {"nclob", "longtext"},    {"raw", "binary"},        {"bigint", "bigint"},
    {"int", "int"},           {"bit", "boolean"},       {"xml", "longtext"},
    {"date", "date"},         {"time", "time"},         {"datetime", "datetime"},
    {"timestamp", "timestamp"}, {"real", "real"},       {"double", "double"},
    {"decimal", "decimal"},   {"float", "float"},       {"numeric", "numeric"},
    {"money", "decimal"},     {"other", "varchar"},
}};

// SQL Server types whose MySQL type through the intermediate names would
// lose values or be rejected: the type that holds them exactly. A type
// ending in "(" takes the source's length.
const TKindTypeTable kMsSqlToMysqlExact{{
    {"money", "decimal(19,4)"},      // decimal alone is decimal(10,0): no cents
    {"smallmoney", "decimal(10,4)"},
    {"float", "double"},             // MySQL float has 4 bytes, SQL Server's 8
    {"datetime", "datetime(3)"},     // keeps the milliseconds
    {"nvarchar", "varchar("},        // MySQL nvarchar is utf8mb3 in any table
    {"varbinary", "varbinary("},     // "longblob(n)" is no MySQL type
    {"binary", "binary("},
}};

// Looked up with every "ft" removed from the field type name, so ftWideString finds "widestring".
const TKindTypeTable kMysqlFieldDataTypes{{
    // A query column's type has no length: binary(1) and a timestamp's
    // 1970-2038 range in the session's time zone would lose values.
    {"integer", "bigint"},        {"largeint", "bigint"},      {"bytes", "longblob"},
    {"boolean", "boolean"},       {"string", "varchar(255)"},  {"datetime", "datetime(3)"},
    {"date", "date"},             {"time", "time"},            {"timestamp", "datetime(6)"},
    {"float", "double"},          {"blob", "longblob"},        {"widestring", "varchar(255)"},
    {"memo", "longtext"},         {"unknown", "varchar(255)"},
}};

// Keyed by the name KindKey gives. A kind without an entry gets nullptr, and ConvertType or
// GetDBType then return an empty text.
const std::map<std::string, const TKindTypeTable*, std::less<>> kSourceTables{
    {"mssql", &kMsSqlSource}};
const std::map<std::string, const TKindTypeTable*, std::less<>> kDestTables{
    {"mysql", &kMysqlDest}};
const std::map<std::string, const TKindTypeTable*, std::less<>> kFieldDataTypeTables{
    {"mysql", &kMysqlFieldDataTypes}};

// Lower-cased so that the "mssql" and "mysql" table keys match whatever case GetShortDBType
// returns.
std::string KindKey(const std::string& kind) { return AsciiLower(GetShortDBType(kind)); }

const TKindTypeTable* TableOf(const std::map<std::string, const TKindTypeTable*, std::less<>>& tables,
                              const std::string& kind) {
  const auto it = tables.find(KindKey(kind));
  return it == tables.end() ? nullptr : it->second;
}

// True only when the whole text is an integer: "50" gives 50, while "", "max" or "50 " fail.
bool ParseLength(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

TDBFieldTypeMap::TDBFieldTypeMap() = default;
TDBFieldTypeMap::~TDBFieldTypeMap() = default;

// Caches the short name and the table, so that ConvertType needs no lookup. An unknown kind leaves
// sourceTable_ null.
void TDBFieldTypeMap::SetSourceDBType(const std::string& kind) {
  sourceKind_ = kind;
  sourceShort_ = KindKey(kind);
  sourceTable_ = TableOf(kSourceTables, kind);
}

// destShort_ also selects SameKindFixUp and the MySQL-only rules in MapThroughIntermediate and
// AdjustLength.
void TDBFieldTypeMap::SetDestDBType(const std::string& kind) {
  destKind_ = kind;
  destShort_ = KindKey(kind);
  destTable_ = TableOf(kDestTables, kind);
  // Only kinds with tables are ever asked to fit a column list.
  destHelper_ = destTable_ ? TDBObjectFactory::NewDBHelper(kind) : nullptr;
}

// Keeps the pairs in their order. When the two kind texts are equal (compared exactly, not by
// short name) the types are only touched up. Otherwise each type is converted, and the whole list
// then goes to the destination helper.
TStringList TDBFieldTypeMap::MapFieldTypes(const TStringList& nameTypes) const {
  TStringList result;
  const bool sameKind = sourceKind_ == destKind_;
  for (std::size_t i = 0; i < nameTypes.Count(); ++i) {
    const std::string type = nameTypes.ValueFromIndex(i);
    result.SetValue(nameTypes.Name(i), sameKind ? SameKindFixUp(type) : ConvertType(type));
  }
  if (!sameKind && destHelper_) destHelper_->AdjustFieldTypes(result);
  return result;
}

std::string TDBFieldTypeMap::SameKindFixUp(const std::string& typeText) const {
  // Within MySQL every "enum" in the type text is rewritten to "varchar". Other kinds copy the
  // type unchanged.
  if (destShort_ == "mysql") return ReplaceAll(typeText, "enum", "varchar");
  return typeText;
}

std::string TDBFieldTypeMap::ConvertType(const std::string& typeText) const {
  if (!sourceTable_ || !destTable_) return {};
  std::string base = AsciiLower(TrimBlanks(typeText));
  // The tables list "(max)" types as their own entries, so those keep their parentheses:
  // "nvarchar(100)" gives base "nvarchar", while "nvarchar(max)" stays whole.
  if (Contains(base, "(") && !Contains(base, "(max)")) base = base.substr(0, base.find('('));
  // The suffix is what follows the base's first occurrence in the original text, e.g. "(100)".
  // When the base is not found verbatim, the suffix is empty.
  const auto found = typeText.find(base);
  std::string suffix = found == std::string::npos ? std::string() : typeText.substr(found + base.size());

  std::string result = MapThroughIntermediate(base, suffix, typeText);
  result = AdjustLength(result);
  // Each conversion is logged at Info level with both kinds, the source type and the result.
  TLog::GetGlobalLogger().Info("TDBFieldTypeMap.ConvertType: " + sourceKind_ + " " + typeText +
                               " => " + destKind_ + " " + result);
  return result;
}

std::string TDBFieldTypeMap::MapThroughIntermediate(const std::string& base, std::string suffix,
                                                    const std::string& typeText) const {
  std::string destType;
  // Only for SQL Server to MySQL. An exact entry without a trailing "(" is final and skips the
  // suffix rules, so "money" gives "decimal(19,4)". "nvarchar(100)" takes "varchar" and keeps
  // "(100)".
  if (sourceShort_ == "mssql" && destShort_ == "mysql") {
    if (const std::string* exact = kMsSqlToMysqlExact.Find(base)) {
      if (exact->back() != '(') return *exact;
      destType = exact->substr(0, exact->size() - 1);
    }
  }
  if (destType.empty()) {
    // A base missing from the source table goes through "other": "geography" becomes varchar,
    // which AdjustLength then turns into "varchar(255)".
    std::string intermediate = "other";
    if (const std::string* mapped = sourceTable_->Find(base)) {
      intermediate = *mapped;
      // This compares the whole original text, so only the exact text "decimal(18,0)" becomes
      // bigint, and its length is dropped.
      if (sourceShort_ == "mssql" && typeText == "decimal(18,0)") {
        intermediate = "bigint";
        suffix.clear();
      }
    }
    const std::string* dest = destTable_->Find(intermediate);
    // A destination without the intermediate name uses its "other" entry. With neither, the result
    // is the suffix alone.
    if (!dest) dest = destTable_->Find("other");
    destType = dest ? *dest : std::string();
  }
  // An empty "(,)" length is dropped, and a zero length becomes 255, e.g. "varchar(0)" gives
  // "varchar(255)".
  if (suffix == "(,)") suffix.clear();
  if (suffix == "(0)") suffix = "(255)";
  return std::string(TrimBlanks(destType + suffix));
}

std::string TDBFieldTypeMap::AdjustLength(const std::string& destType) const {
  // A character type written without a length gets 255, e.g. "nvarchar" becomes "nvarchar(255)".
  static const char* const kBareTexts[] = {"varchar", "varchar2", "nvarchar", "nvarchar2", "char", "nchar"};
  for (const char* bare : kBareTexts) {
    if (destType == bare) return destType + "(255)";
  }
  // Only the first parenthesised part counts. A type without one is returned as it is.
  const auto open = destType.find('(');
  const auto close = open == std::string::npos ? std::string::npos : destType.find(')', open);
  if (close == std::string::npos) return destType;
  const std::string lengthText = destType.substr(open + 1, close - open - 1);
  long long length = 0;
  const bool isMax = AsciiLower(lengthText) == "max";
  // "varchar" also matches nvarchar and varchar2. A non-numeric length other than "max" becomes
  // 255. On MySQL a length above 16,383 gives mediumtext, so "varchar(20000)" becomes
  // "mediumtext", while "varchar(max)" keeps its text.
  if (Contains(destType, "varchar")) {
    if (!isMax && !ParseLength(lengthText, length)) return destType.substr(0, open) + "(255)";
    if (destShort_ == "mysql" && length > kMysqlVarcharMaxChars) return "mediumtext";
    return destType;
  }
  // On MySQL a fixed binary longer than 255 bytes becomes varbinary of the same length:
  // "binary(300)" gives "varbinary(300)".
  if (destShort_ == "mysql" && destType.compare(0, 7, "binary(") == 0 &&
      ParseLength(lengthText, length) && length > kMysqlBinaryMaxBytes) {
    return "var" + destType;
  }
  return destType;
}

// An unknown kind leaves table_ null, so GetDBType returns an empty text.
void TFieldDataTypeMap::SetDBType(const std::string& kind) {
  table_ = TableOf(kFieldDataTypeTables, kind);
}

std::string TFieldDataTypeMap::GetDBType(const std::string& fieldDataTypeName) const {
  if (!table_) return {};
  // Lower-cases the name and removes every "ft": "ftWideString" gives "widestring", and
  // "ftTimeStamp" gives "timestamp" and so datetime(6).
  const std::string name = ReplaceAll(AsciiLower(fieldDataTypeName), "ft", "");
  if (name == "string" && !TFieldTypeSettings::DefaultFieldType().empty()) {
    return TFieldTypeSettings::DefaultFieldType();
  }
  if (const std::string* type = table_->Find(name)) return *type;
  // Names not in the table take the "unknown" entry. Every table in kFieldDataTypeTables must hold
  // that entry, because the pointer is dereferenced without a check.
  return *table_->Find("unknown");
}

}  // namespace larkspan

/*
 * Builds CREATE TABLE and CREATE INDEX statements from a TTableInfo and runs them. Prepare fixes
 * the not-null marks and gives each column a cut, unique name. It then builds the table statement
 * and the index statements, which read those names by column position. The statements stay in
 * createSql_ and indexSqls_ until the next Prepare. Kind-specific types, clauses, name lengths and
 * key order come from virtual methods, and quoting and qualified names from the owned TDBHelper. A
 * description, and for running an executor, must be set first, or RequireTableInfo and
 * RequireExecutor throw std::logic_error.
 */
#include "schema/UTableCreator.h"

#include <stdexcept>

#include "core/URttiUtil.h"
#include "db/USqlExecutor.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "schema/UDDLNames.h"
#include "schema/UFieldTypeSettings.h"

namespace larkspan {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

// A column type may bring its own key clause ("integer primary key").
bool HoldsPrimaryKeyClause(std::string_view type) {
  return AsciiLower(type).find("primary key") != std::string::npos;
}

// Compared without regard to ASCII case. A tail longer than the text never matches.
bool EndsWithText(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && SameTextAscii(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

TTableCreator::TTableCreator(std::unique_ptr<TDBHelper> helper) : helper_(std::move(helper)) {}

TTableCreator::~TTableCreator() = default;

// Creates, through the RTTI utilities, the object of the class GetKindClassName names for the kind
// and the role "TableCreator", with "TTableCreator" as the base class name.
std::unique_ptr<TTableCreator> TTableCreator::NewTableCreator(const std::string& kind) {
  return TRttiUtil::CreateObjectOf<TTableCreator>(GetKindClassName(kind, "TableCreator"),
                                                  "TTableCreator");
}

// A non-empty DefaultFieldType setting wins over KindDefaultType. Both may be empty.
std::string TTableCreator::DefaultType() const {
  const std::string& setting = TFieldTypeSettings::DefaultFieldType();
  return setting.empty() ? KindDefaultType() : setting;
}

void TTableCreator::SetConnection(data::TConnection* connection) { helper_->SetConnection(connection); }

TTableInfo& TTableCreator::RequireTableInfo() const {
  // The message carries the concrete class name, so it tells which kind's creator had no
  // description.
  if (!tableInfo_) throw std::logic_error(std::string(ClassName()) + ": no table description");
  return *tableInfo_;
}

TSqlExecutor& TTableCreator::RequireExecutor() const {
  if (!executor_) throw std::logic_error(std::string(ClassName()) + ": no SQL executor");
  return *executor_;
}

std::string TTableCreator::GetTableName() const {
  const TTableInfo& info = RequireTableInfo();
  return helper_->GetQualifiedName(info.Schema, info.TableName);
}

// The order matters. PrepareKeys sets the NotNulls that LoadField reads. BuildUniqueFieldNames
// fills the names that both builders index by column position.
void TTableCreator::Prepare() {
  PrepareKeys();
  BuildUniqueFieldNames();
  BuildCreateTableSql();
  BuildIndexSqls();
}

// Only primary-key columns are made NOT NULL: both servers let the column
// of a unique index hold NULLs, and the source's other not-null marks are
// not carried over.
void TTableCreator::PrepareKeys() {
  TTableInfo& info = RequireTableInfo();
  info.NotNulls.Clear();
  for (std::size_t i = 0; i < info.PrimaryKeys.Count(); ++i) {
    // A key listed with a false flag gets no not-null entry.
    if (FlagTextToBool(info.PrimaryKeys.ValueFromIndex(i))) {
      info.NotNulls.SetValue(info.PrimaryKeys.Name(i), BoolToFlagText(true));
    }
  }
}

void TTableCreator::BuildUniqueFieldNames() {
  const TTableInfo& info = RequireTableInfo();
  uniqueFieldNames_.Clear();
  for (std::size_t i = 0; i < info.Fields.Count(); ++i) {
    // The list being built is also the used list, so each name is checked only against earlier
    // ones: columns "Id" and "ID" become "Id" and "ID_2".
    uniqueFieldNames_.Add(TDDLNames::FreeName(info.Fields[i], GetMaxFieldNameLength(), uniqueFieldNames_));
  }
}

// Type, flags and default come from the column's own entries, also when its
// name had to be cut or made unique.
TFieldInfo TTableCreator::LoadField(const std::string& sourceName, const std::string& name) const {
  const TTableInfo& info = RequireTableInfo();
  TFieldInfo field;
  field.FieldName = name;
  field.FieldType = info.FieldTypes.Value(sourceName);
  // A column without a type gets DefaultType, which may itself be empty.
  if (field.FieldType.empty()) field.FieldType = DefaultType();
  field.NotNull = FlagTextToBool(info.NotNulls.Value(sourceName));
  field.PrimaryKey = FlagTextToBool(info.PrimaryKeys.Value(sourceName));
  field.AutoIncrement = FlagTextToBool(info.AutoIncrements.Value(sourceName));
  field.DefaultValue = std::string(TrimBlanks(info.DefaultValues.Value(sourceName)));
  return field;
}

void TTableCreator::BuildCreateTableSql() {
  const TTableInfo& info = RequireTableInfo();
  std::string sql = "create table " + GetTableName() + " (" + std::string(kCrLf);
  std::vector<std::string> leadingKeys;
  std::vector<std::string> keys;
  // Set once some column type carries its own "primary key" clause. No separate constraint is
  // added then.
  bool typeHoldsKey = false;
  for (std::size_t i = 0; i < info.Fields.Count(); ++i) {
    const TFieldInfo field = LoadField(info.Fields[i], uniqueFieldNames_[i]);
    const std::string quoted = helper_->QuoteName(field.FieldName);
    const std::string type = GetFieldType(field.FieldType);
    typeHoldsKey = typeHoldsKey || HoldsPrimaryKeyClause(type);
    // Each column line ends with "," and CRLF, so the constraint line can follow it directly.
    sql += quoted + " " + type;
    if (!field.DefaultValue.empty()) sql += GetDefaultClause(field);
    // Only primary-key columns reach here with NotNull, because PrepareKeys rewrote NotNulls.
    if (field.NotNull) sql += " not null ";
    if (field.AutoIncrement) sql += GetAutoIncrementClause();
    sql += ",";
    sql += kCrLf;
    // Keys go in column order. When the kind wants auto-increment columns first, those are
    // collected apart and moved to the front: key a followed by auto-increment key id gives
    // PRIMARY KEY(id,a).
    if (field.PrimaryKey) {
      (field.AutoIncrement && AutoIncrementLeadsPrimaryKey() ? leadingKeys : keys).push_back(quoted);
    }
  }
  keys.insert(keys.begin(), leadingKeys.begin(), leadingKeys.end());
  // Without keys, or with a key clause inside a column type, the text is trimmed and a final ","
  // removed instead.
  if (!keys.empty() && !typeHoldsKey) {
    sql += "CONSTRAINT " + helper_->QuoteName(PrimaryKeyName()) + " PRIMARY KEY(" + Joined(keys, ",") + ")";
  } else {
    sql = std::string(TrimBlanks(sql));
    if (!sql.empty() && sql.back() == ',') sql.pop_back();
  }
  // The statement ends with CRLF, ")" and the kind's table options.
  createSql_ = sql + std::string(kCrLf) + ")" + GetTableOptions();
}

std::string TTableCreator::PrimaryKeyName() const {
  // Spaces are dropped and "-" becomes "_", then the name is cut to the field-name length: table
  // "Order Items-x" gives "pk_OrderItems_x".
  std::string name = "pk_" + Replaced(Replaced(RequireTableInfo().TableName, " ", ""), "-", "_");
  return TDDLNames::Cut(name, GetMaxFieldNameLength());
}

void TTableCreator::BuildIndexSqls() {
  const TTableInfo& info = RequireTableInfo();
  indexSqls_.clear();
  TStringList usedNames;
  for (std::size_t i = 0; i < info.Indexes.Count(); ++i) {
    const std::string indexName = info.Indexes.Name(i);
    const TStringList columns = TDDLNames::SplitColumnList(info.Indexes.ValueFromIndex(i));
    bool holdsKey = false;
    for (std::size_t c = 0; c < columns.Count(); ++c) {
      holdsKey = holdsKey || FlagTextToBool(info.PrimaryKeys.Value(columns[c]));
    }
    // Indexes that hold any primary-key column, or no columns at all, get no statement.
    if (holdsKey || columns.Empty()) continue;

    std::string name = indexName;
    // Example: with KeepIndexNames false, index "ix name" on table "Orders" becomes "ix
    // name_Orders", then "ixname_Orders" once spaces are removed. "." becomes "_" after the cut,
    // and FreeName makes the name unique among this table's index names without regard to case.
    if (!KeepIndexNames() && !EndsWithText(name, info.TableName)) name += "_" + info.TableName;
    name = Replaced(TDDLNames::Cut(Replaced(name, " ", ""), GetMaxFieldNameLength()), ".", "_");
    name = TDDLNames::FreeName(name, GetMaxFieldNameLength(), usedNames);
    usedNames.Add(name);

    TStringList created;
    for (std::size_t c = 0; c < columns.Count(); ++c) {
      // Index columns are mapped by their position in Fields to the names used in CREATE TABLE. A
      // column not found in Fields is written as listed.
      const int at = info.Fields.IndexOf(columns[c]);
      created.Add(at < 0 ? columns[c] : uniqueFieldNames_[static_cast<std::size_t>(at)]);
    }
    // "UNIQUE" in any ASCII case makes a unique index; any other type text gives a plain one.
    const bool unique = SameTextAscii(info.IndexTypes.Value(indexName), "UNIQUE");
    indexSqls_.push_back(std::string("create ") + (unique ? "unique " : "") + "index " +
                         helper_->QuoteName(name) + " on " + GetTableName() + " (" +
                         helper_->QuoteNameList(created) + ")");
  }
}

std::string TTableCreator::GetSql() const {
  std::string sql = createSql_;
  for (const std::string& index : indexSqls_) sql.append(kCrLf).append(index);
  return sql;
}

// AfterExecute runs whether or not the table was made. The indexes run only after a successful
// CREATE TABLE, and the result reflects that statement alone.
bool TTableCreator::CreateTable() {
  Prepare();
  BeforeExecute();
  const bool created = RequireExecutor().Execute(createSql_);
  if (created) CreateIndexes();
  AfterExecute();
  return created;
}

bool TTableCreator::CreateTableOnly() {
  Prepare();
  BeforeExecute();
  const bool created = RequireExecutor().Execute(createSql_);
  AfterExecute();
  return created;
}

void TTableCreator::CreateIndexes() {
  // The statements run in order and their Execute results are not checked, so later indexes are
  // still tried after one fails.
  for (const std::string& index : indexSqls_) RequireExecutor().Execute(index);
}

std::string TTableCreator::NormalizeTableName(const std::string& name) const {
  // Normalised to the kind's table-name length, then passed through the kind's FormatName.
  return FormatName(TDDLNames::Normalize(name, GetMaxTableNameLength()));
}

std::string TTableCreator::NormalizeFieldName(const std::string& name) const {
  return FormatName(TDDLNames::Normalize(name, GetMaxFieldNameLength()));
}

std::string TTableCreator::CheckTableName(const std::string& name) const {
  return TDDLNames::Check("Table Name", name, GetMaxTableNameLength());
}

std::string TTableCreator::CheckFieldName(const std::string& name) const {
  return TDDLNames::Check("Field Name", name, GetMaxFieldNameLength());
}

std::string TTableCreator::CheckIndexName(const std::string& name) const {
  // Index names share the field-name length limit.
  return TDDLNames::Check("Index Name", name, GetMaxFieldNameLength());
}

}  // namespace larkspan

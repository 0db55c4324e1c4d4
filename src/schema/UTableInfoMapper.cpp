/*
 * Rewrites a source table's description so a table of the destination kind can be created from it.
 * MapTableInfo runs in a fixed order: it sets the kinds, renames the table, simplifies defaults
 * and applies the source kind's rules, maps the column types, and fixes types when the kinds
 * differ. It then applies the destination kind's default rules and drops the indexes the
 * destination cannot hold. The source rules read source types and the destination rules read
 * mapped types, so that order must hold. droppedIndexNotes_ keeps only the notes of the last
 * mapping; MapFieldDataTypes is a separate static path for query columns.
 */
#include "schema/UTableInfoMapper.h"

#include <vector>

#include "core/URttiUtil.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "schema/UDDLNames.h"

namespace larkspan {
namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The integer between the first "(" and the next ")"; -1 when there is none.
long long FirstNumberInParentheses(const std::string& type) {
  const auto open = type.find('(');
  if (open == std::string::npos) return -1;
  // The number also ends at a comma, so "decimal(38,10)" gives 38; a non-number such as "max"
  // fails to parse and gives -1.
  const auto end = type.find_first_of(",)", open);
  long long value = -1;
  if (end == std::string::npos ||
      !TryParseInteger(TrimBlanks(std::string_view(type).substr(open + 1, end - open - 1)), value)) {
    return -1;
  }
  return value;
}

// datetime, or datetime(n) with its fraction digits: a type whose SQL Server
// default (getdate()) has no MySQL text.
bool IsDateTimeType(const std::string& lowerType) {
  if (lowerType == "datetime") return true;
  if (!lowerType.starts_with("datetime(") || !lowerType.ends_with(")")) return false;
  long long digits = 0;
  // "datetime(" is 9 characters and ")" is 1, so "datetime(3)" (size 11) parses substr(9, 1),
  // which is "3".
  return TryParseInteger(std::string_view(lowerType).substr(9, lowerType.size() - 10), digits);
}

TLogger& Log() { return TLog::GetGlobalLogger(); }

}  // namespace

TTableInfo TTableInfoMapper::Map(TDBDictionary& source, const std::string& sourceKind,
                                 const std::string& sourceSchema, const std::string& sourceTable,
                                 const std::string& destKind, const std::string& destSchema,
                                 const std::string& destTable) {
  // Reads the source description, then maps it exactly as MapTableInfo does.
  return MapTableInfo(source.GetTableInfo(sourceSchema, sourceTable), sourceKind, destKind, destSchema,
                      destTable);
}

TTableInfo TTableInfoMapper::MapTableInfo(TTableInfo info, const std::string& sourceKind,
                                          const std::string& destKind, const std::string& destSchema,
                                          const std::string& destTable) {
  // Logged before Schema and TableName are overwritten, so the source names appear.
  Log().Debug("TTableInfoMapper.Map: " + sourceKind + " " + info.Schema + "." + info.TableName + " to " +
              destKind + " " + destSchema + "." + destTable);
  // Both default conversions compare sourceShort_ and destShort_, so the kinds must be set first.
  SetKinds(sourceKind, destKind);
  // Cleared at the start so DroppedIndexNotes reflects only this mapping.
  droppedIndexNotes_.Clear();
  info.Schema = destSchema;
  info.TableName = destTable;
  // Runs before the type mapping because its rules test source types such as MySQL "bit" or SQLite
  // "boolean".
  ConvertDefaultValuesBySourceDBType(info);
  typeMap_.SetSourceDBType(sourceKind);
  typeMap_.SetDestDBType(destKind);
  info.FieldTypes = typeMap_.MapFieldTypes(info.FieldTypes);
  // The extra type fixes apply only between different short kinds.
  if (sourceShort_ != destShort_) FixUpTypes(info);
  // Runs after the mapping, so its rules see destination types.
  ConvertDefaultValuesByDestDBType(info);
  FixUpIndexesAndKeys(info);
  return info;
}

void TTableInfoMapper::SetKinds(const std::string& sourceKind, const std::string& destKind) {
  sourceKind_ = sourceKind;
  destKind_ = destKind;
  // Every rule below compares against these lower-cased short names ("mysql", "mssql", "postgres",
  // ...).
  sourceShort_ = AsciiLower(GetShortDBType(sourceKind));
  destShort_ = AsciiLower(GetShortDBType(destKind));
}

std::string TTableInfoMapper::SimplifyDefaultValue(const std::string& value) {
  std::string v = value;
  // A parenthesised value with no empty pair is cut to the text between the first "(" and the next
  // ")": "((0))" gives "(0", and the next step trims that to 0.
  if (!Contains(v, "()") && Contains(v, "(") && Contains(v, ")")) {
    const auto open = v.find('(');
    const auto close = v.find(')', open);
    v = v.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  // The first remaining "(" and everything before it go.
  if (const auto open = v.find('('); open != std::string::npos) v = v.substr(open + 1);
  // A Postgres cast is cut off: "'abc'::character varying" gives "'abc'". A value with "seq"
  // anywhere, such as "'t_id_seq'::regclass", becomes empty.
  if (const auto cast = v.find("::"); cast != std::string::npos) {
    v = Contains(v, "seq") ? std::string() : v.substr(0, cast);
  }
  // A national literal: only its leading N goes (an N' inside a literal stays).
  if (v.starts_with("N'")) v = v.substr(1);
  // Outer quotes come off and doubled quotes collapse: 'it''s' gives it's. A lone quote (size 1)
  // stays.
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
    v = Replaced(std::string_view(v).substr(1, v.size() - 2), "''", "'");
  }
  Log().Debug("TTableInfoMapper.SimplifyDefaultValue: " + value + " => " + v);
  return v;
}

void TTableInfoMapper::ConvertDefaultValuesBySourceDBType(TTableInfo& info) const {
  const bool sameKind = sourceShort_ == destShort_;
  // Walks from the last default to the first.
  for (std::size_t i = info.DefaultValues.Count(); i-- > 0;) {
    const std::string name = info.DefaultValues.Name(i);
    // Every default is simplified, even when source and destination kinds match.
    std::string value = SimplifyDefaultValue(info.DefaultValues.ValueFromIndex(i));
    const std::string simplified = value;
    if (!sameKind) {
      // FieldTypes still holds source types here.
      const std::string type = AsciiLower(info.FieldTypes.Value(name));
      if (sourceShort_ == "mysql" && type == "bit") {
        // Any "1" makes it 1, so "b'1'" gives 1 and "b'0'" gives 0.
        value = Contains(value, "1") ? "1" : "0";
      } else if (sourceShort_ == "mysql" && Contains(type, "int")) {
        value = Replaced(value, "\"", "");
      } else if (sourceShort_ == "postgres" && Contains(type, "int") && Contains(value, "seq")) {
        value.clear();
      } else if (sourceShort_ == "sqlite" && type == "boolean") {
        // Any "t" in any case gives 1, so "true" and "t" give 1 and "false" gives 0.
        value = Contains(AsciiLower(value), "t") ? "1" : "0";
      }
      if (value != simplified) {
        Log().Debug("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: " + simplified + " => " + value);
      }
    }
    // Written back in every case, so the simplified form always replaces the stored one.
    info.DefaultValues.SetValue(name, value);
  }
}

void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& info) const {
  if (sourceShort_ == destShort_) return;
  for (std::size_t i = info.DefaultValues.Count(); i-- > 0;) {
    const std::string name = info.DefaultValues.Name(i);
    const std::string old = info.DefaultValues.ValueFromIndex(i);
    // Destination types by now, as mapped in MapTableInfo.
    const std::string type = AsciiLower(info.FieldTypes.Value(name));
    std::string value = old;
    // MySQL text and datetime columns lose their default; on SQL Server, every primary-key column
    // loses its default.
    const bool dropped =
        (destShort_ == "mysql" && (Contains(type, "text") || IsDateTimeType(type))) ||
        (destShort_ == "mssql" && FlagTextToBool(info.PrimaryKeys.Value(name)));
    if (dropped) {
      value.clear();
    } else if (SameTextAscii(old, "null")) {
      // A literal null in any case becomes "0" for an int type and empty otherwise.
      value = Contains(type, "int") ? "0" : "";
    }
    // Only changed entries are logged and written.
    if (value != old) {
      Log().Debug("TTableInfoMapper.ConvertDefaultValuesByDestDBType: " + old + " => " + value);
      info.DefaultValues.SetValue(name, value);
    }
  }
  if (destShort_ != "mysql") return;
  // MySQL gives only one timestamp column of a table an automatic default.
  std::size_t timestamps = 0;
  for (std::size_t i = 0; i < info.FieldTypes.Count(); ++i) {
    if (AsciiLower(info.FieldTypes.ValueFromIndex(i)) == "timestamp") ++timestamps;
  }
  // With two or more timestamp columns, every timestamp default is cleared; with one, it is kept.
  if (timestamps <= 1) return;
  for (std::size_t i = 0; i < info.FieldTypes.Count(); ++i) {
    if (AsciiLower(info.FieldTypes.ValueFromIndex(i)) == "timestamp") {
      info.DefaultValues.SetValue(info.FieldTypes.Name(i), "");
    }
  }
}

void TTableInfoMapper::FixUpTypes(TTableInfo& info) const {
  for (std::size_t i = 0; i < info.FieldTypes.Count(); ++i) {
    const std::string name = info.FieldTypes.Name(i);
    const std::string type = info.FieldTypes.ValueFromIndex(i);
    // The DB2 check comes first: "decimal(38,10)" becomes double, while "decimal(31,2)" stays.
    if (destShort_ == "db2" && Contains(type, "decimal(") && FirstNumberInParentheses(type) >= 32) {
      info.FieldTypes.SetValue(name, "double");
    } else if (FlagTextToBool(info.AutoIncrements.Value(name)) && type == "numeric(18,0)") {
      info.FieldTypes.SetValue(name, "bigint");
    }
  }
}

bool TTableInfoMapper::CanIndex(const std::string& type) const {
  const std::string t = AsciiLower(type);
  // Substring tests, so "mediumtext" and "tinyblob" count as well; the type is lower-cased first,
  // so "nvarchar(MAX)" matches "(max)" below.
  if (destShort_ == "mysql") return !Contains(t, "blob") && !Contains(t, "text");
  if (destShort_ == "mssql") return !Contains(t, "(max)");
  if (destShort_ == "oracle") return t != "blob" && t != "clob" && t != "nclob";
  if (destShort_ == "db2") {
    if (t == "blob" || t == "clob" || t == "dbclob" || t == "long varchar" || t == "long vargraphic") {
      return false;
    }
    // "varchar(1023)" and longer cannot be indexed; "varchar(1022)" can.
    return !(t.starts_with("varchar(") && FirstNumberInParentheses(t) >= 1023);
  }
  // Kinds not listed index every type.
  return true;
}

// Every column of an index is looked at, so that a many-column index on a
// large-object column is left out as well. Each index left out gets a note,
// in the order of the indexes.
void TTableInfoMapper::FixUpIndexesAndKeys(TTableInfo& info) {
  const std::string destName = GetProviderName(GetShortDBType(destKind_));
  std::vector<std::string> notes;
  // Walking backwards lets Delete(i) remove an entry without shifting the ones still to be
  // visited.
  for (std::size_t i = info.IndexTypes.Count(); i-- > 0;) {
    const std::string index = info.IndexTypes.Name(i);
    const std::string columnList = info.Indexes.Value(index);
    const TStringList columns = TDDLNames::SplitColumnList(columnList);
    std::string reason;
    for (std::size_t c = 0; c < columns.Count(); ++c) {
      const std::string type = info.FieldTypes.Value(columns[c]);
      if (CanIndex(type)) continue;
      if (!reason.empty()) reason += ", ";
      reason += columns[c] + " of type " + type;
      // A column that cannot be indexed also loses its primary-key flag, for each index it appears
      // in.
      info.PrimaryKeys.SetValue(columns[c], BoolToFlagText(false));
    }
    if (reason.empty()) continue;
    info.IndexTypes.Delete(i);
    // The column list is removed by index name, only if such an entry exists.
    if (const int at = info.Indexes.IndexOfName(index); at >= 0) {
      info.Indexes.Delete(static_cast<std::size_t>(at));
    }
    const std::string note = "Index " + index + " (" + columnList + ") of table " + info.TableName +
                             " is not created: " + destName + " can not index column " + reason + ".";
    notes.push_back(note);
  }
  // The notes were collected last index first; reading them in reverse restores index order.
  for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
    Log().Warn("TTableInfoMapper.Map: " + *it);
    droppedIndexNotes_.Add(*it);
  }
  // Runs after the key clearing above, so every auto-increment column ends up flagged as a primary
  // key.
  for (std::size_t i = 0; i < info.AutoIncrements.Count(); ++i) {
    if (FlagTextToBool(info.AutoIncrements.ValueFromIndex(i))) {
      info.PrimaryKeys.SetValue(info.AutoIncrements.Name(i), BoolToFlagText(true));
    }
  }
}

TStringList TTableInfoMapper::MapFieldDataTypes(const std::string& destKind,
                                                const TStringList& nameDataTypes) {
  // Static and independent of the kinds set by Map: each field data type name goes through a map
  // set for destKind.
  TFieldDataTypeMap map;
  map.SetDBType(destKind);
  TStringList types;
  for (std::size_t i = 0; i < nameDataTypes.Count(); ++i) {
    types.SetValue(nameDataTypes.Name(i), map.GetDBType(nameDataTypes.ValueFromIndex(i)));
  }
  // The destination kind's helper then adjusts the whole list of mapped types.
  TDBObjectFactory::NewDBHelper(destKind)->AdjustFieldTypes(types);
  Log().Debug("Source DB Type: Query");
  Log().Debug(nameDataTypes.Join("\r\n"));
  Log().Debug("Dest DB Type: " + destKind);
  Log().Debug(types.Join("\r\n"));
  return types;
}

}  // namespace larkspan

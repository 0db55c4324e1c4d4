/*
 * Finds where a resumed copy continues: the destination table must have a one-column integer
 * primary key written from a source column, and the largest key already in the table becomes the
 * lower bound for that source column. The bound is checked as an integer literal before it is
 * kept.
 */
#include "convert/run/UResumePoint.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/Utf8.h"
#include "platform/data/Query.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {
namespace {

bool IsIntegerType(const std::string& typeText) {
  // Only the base name counts: "INT(11) unsigned" becomes "int", "bigint unsigned" becomes
  // "bigint".
  std::string type = AsciiLower(TrimBlanks(typeText));
  const std::size_t end = type.find_first_of("( ");
  if (end != std::string::npos) type.resize(end);
  return type == "tinyint" || type == "smallint" || type == "mediumint" || type == "int" ||
         type == "integer" || type == "bigint";
}

// The position of a name among the write fields; MySQL column names
// compare without regard to case.
int WriteFieldIndex(const TStringList& fields, const std::string& name) {
  // An exact match wins over a case-insensitive one, even one earlier in the list.
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    if (fields[i] == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < fields.Count(); ++i) {
    if (SameTextAscii(fields[i], name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::string CheckedIntegerLiteral(const std::string& text) {
  const std::string_view trimmed = TrimBlanks(text);
  const char* first = trimmed.data();
  const char* last = trimmed.data() + trimmed.size();
  bool parsed = false;
  // A leading minus takes the signed parse, otherwise the unsigned one, so the whole int64 and
  // uint64 ranges pass; a plus sign, a fraction or trailing text fail because the parse must end
  // at the last character, and " 42 " gives "42".
  if (!trimmed.empty() && trimmed.front() == '-') {
    std::int64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    parsed = result.ec == std::errc() && result.ptr == last;
  } else {
    std::uint64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    parsed = result.ec == std::errc() && result.ptr == last;
  }
  if (!parsed) throw std::runtime_error("The key \"" + text + "\" is not an integer");
  return std::string(trimmed);
}

TResumePoint TResumePoint::Find(const TStringList& sourceColumns, const TTableDestOptions& dest) {
  TDBObjectFactory& target = RequireTargetDBObjectFactory("TResumePoint");
  TDBDictionary& dictionary = target.GetDBDictionary();
  const std::string table = dest.GetDestTableName();
  std::string schema(TrimBlanks(dest.TableOptions().Schema));
  // A blank schema in the options means the connection's database.
  if (schema.empty()) schema = dictionary.GetDatabaseName();
  const std::string needs =
      "Resume needs a one-column integer primary key in the destination table `" + table + "`";

  const TTableInfo info = dictionary.GetTableInfo(schema, table);
  if (info.PrimaryKeys.Count() == 0) throw std::runtime_error(needs + "; it has no primary key.");
  if (info.PrimaryKeys.Count() > 1) {
    throw std::runtime_error(needs + "; its primary key has " +
                             std::to_string(info.PrimaryKeys.Count()) + " columns.");
  }
  const std::string key = info.PrimaryKeys.Name(0);
  const std::string keyType = info.FieldTypes.Value(key);
  if (!IsIntegerType(keyType)) {
    throw std::runtime_error(needs + "; its key `" + key + "` is " + keyType + ".");
  }
  // The key's position among the write fields picks the source column at the same position, so the
  // field map must list the key within the source columns.
  const int field = WriteFieldIndex(dest.TableStruct().FieldNames, key);
  if (field < 0 || field >= static_cast<int>(sourceColumns.Count())) {
    throw std::runtime_error("Resume needs the key `" + key + "` of the destination table `" + table +
                             "` written from a source column; the field map leaves it out.");
  }

  TResumePoint point;
  point.Range.Column = sourceColumns[static_cast<std::size_t>(field)];
  const auto helper = TDBObjectFactory::NewDBHelper(target.GetDBType());
  data::TQuery query(target.GetConnection());
  query.SetSQL("select max(" + helper->QuoteName(key) + ") from " +
               helper->GetQualifiedName(schema, table));
  query.Open();
  // No row or a null max (an empty table) leaves After empty, which Note reports as copying from
  // the first key.
  if (!query.Eof() && !query.Field(0).IsNull()) {
    point.Range.After = CheckedIntegerLiteral(query.Field(0).AsString());
  }
  return point;
}

std::string TResumePoint::Note() const {
  if (Range.After.empty()) return "Resumed: the destination is empty, copying from the first key";
  return "Resumed after key " + Range.After;
}

}  // namespace larkspan

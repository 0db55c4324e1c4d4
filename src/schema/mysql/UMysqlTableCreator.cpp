/*
 * Builds MySQL tables through the shared table creator, given a MySQL helper. It lower-cases names
 * and sets the utf8mb4 table options. Its default clause depends on the column type.
 */
#include "schema/mysql/UMysqlTableCreator.h"

#include "db/mysql/UMysqlDBHelper.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

// What a bit or boolean default may be written as without quotes.
bool IsBooleanLiteral(const std::string& value) {
  // Any integer text, or true/false in any case; anything else gets quoted.
  long long number = 0;
  return TryParseInteger(value, number) || SameTextAscii(value, "true") ||
         SameTextAscii(value, "false");
}

}  // namespace

TMysqlTableCreator::TMysqlTableCreator() : TTableCreator(std::make_unique<TMysqlDBHelper>()) {}

std::string TMysqlTableCreator::GetDefaultClause(const TFieldInfo& field) const {
  const std::string& type = field.FieldType;
  // Exact lower-case type match; the stored default is ignored for these three types.
  if (type == "timestamp") return " DEFAULT CURRENT_TIMESTAMP ";
  if (type == "date" || type == "datetime") return " DEFAULT NOW() ";
  // A bit default of "1" gives DEFAULT 1, while "yes" falls through to a quoted literal.
  if ((type == "boolean" || type == "bit") && IsBooleanLiteral(field.DefaultValue)) {
    return " DEFAULT " + field.DefaultValue + " ";
  }
  return " DEFAULT '" + Helper().EscapeString(field.DefaultValue) + "' ";
}

// Texts travel as UTF-8 on every connection (the client character set is
// utf8mb4), so tables are made to hold any character, emoji included.
std::string TMysqlTableCreator::GetTableOptions() const {
  return " default charset utf8mb4 COLLATE utf8mb4_unicode_ci";
}

// "OrderItems" becomes "orderitems".
std::string TMysqlTableCreator::FormatName(const std::string& name) const { return AsciiLower(name); }

const TStringList& TMysqlTableCreator::DataTypes() const {
  // Built once on first call and shared by every instance, like NoKeyTypes below.
  static const TStringList types{
      "bigint",     "binary(50)", "bit",       "blob",           "bool",       "boolean",
      "char(255)",  "date",       "datetime",  "decimal(18, 2)", "double",     "enum",
      "float",      "int",        "longblob",  "longtext",       "mediumblob", "mediumint",
      "mediumtext", "numeric(18, 2)", "real",  "set",            "smallint",   "text",
      "time",       "timestamp",  "tinyblob",  "tinyint",        "tinytext",   "varbinary(50)",
      "varchar(255)", "year"};
  return types;
}

const TStringList& TMysqlTableCreator::NoKeyTypes() const {
  static const TStringList types{"binary",   "blob",     "tinyblob",   "mediumblob", "longblob",
                                 "text",     "tinytext", "mediumtext", "longtext",   "varbinary"};
  return types;
}

}  // namespace larkspan

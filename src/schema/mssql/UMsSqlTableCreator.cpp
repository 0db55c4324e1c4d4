/*
 * Builds SQL Server tables through the shared table creator, given a SQL Server helper, by
 * supplying the default clause and the type lists.
 */
#include "schema/mssql/UMsSqlTableCreator.h"

#include "db/mssql/UMsSqlDBHelper.h"

namespace larkspan {

TMsSqlTableCreator::TMsSqlTableCreator() : TTableCreator(std::make_unique<TMsSqlDBHelper>()) {}

std::string TMsSqlTableCreator::GetDefaultClause(const TFieldInfo& field) const {
  // Every default is quoted, numbers too: 0 gives DEFAULT '0', and the helper escapes the value so
  // a quote in it cannot end the literal.
  return " DEFAULT '" + Helper().EscapeString(field.DefaultValue) + "' ";
}

const TStringList& TMsSqlTableCreator::DataTypes() const {
  // A function-local static, built on the first call and shared by every instance.
  static const TStringList types{
      "bigint",        "binary(50)",     "bit",           "char(255)",     "datetime",
      "decimal(18, 2)", "float",         "image",         "int",           "money",
      "nchar(255)",    "ntext",          "numeric(18, 2)", "nvarchar(255)", "nvarchar(MAX)",
      "real",          "smalldatetime",  "smallint",      "smallmoney",    "sql_variant",
      "text",          "timestamp",      "tinyint",       "uniqueidentifier", "varbinary(50)",
      "varbinary(MAX)", "varchar(255)",  "varchar(MAX)",  "xml"};
  return types;
}

const TStringList& TMsSqlTableCreator::NoKeyTypes() const {
  // Types that cannot be used as keys, shared the same way.
  static const TStringList types{"binary", "image",        "sql_variant",  "text", "ntext",
                                 "varbinary", "xml", "varchar(MAX)", "nvarchar(MAX)"};
  return types;
}

}  // namespace larkspan

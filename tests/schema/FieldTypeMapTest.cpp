#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "core/UAppUtils.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "schema/UFieldTypeMap.h"
#include "schema/UFieldTypeSettings.h"

namespace larkspan {
namespace {

class FieldTypeMapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterMysqlDBClasses(); }

  static TDBFieldTypeMap& SqlServerToMysql() {
    static TDBFieldTypeMap map;
    map.SetSourceDBType("SQL Server");
    map.SetDestDBType("MySQL");
    return map;
  }
};

struct TypeCase {
  std::string sqlServer;
  std::string mysql;
};

// Every type text the SQL Server dictionary writes, and the texts the map's
// rules single out. Rows marked "kept exactly" would lose or break values
// with the plain intermediate tables.
TEST_F(FieldTypeMapTest, SqlServerTypeTextsBecomeMysqlTypes) {
  const std::vector<TypeCase> cases{
      {"bigint", "bigint"},
      {"int", "int"},
      {"smallint", "int"},
      {"tinyint", "int"},
      {"bit", "boolean"},
      {"decimal(18,2)", "decimal(18,2)"},
      {"decimal(38,10)", "decimal(38,10)"},
      {"decimal(18,0)", "bigint"},
      {"numeric(18,0)", "numeric(18,0)"},
      {"numeric(10,3)", "numeric(10,3)"},
      {"DECIMAL(10,2)", "decimal"},
      {"money", "decimal(19,4)"},        // kept exactly: decimal alone has no cents
      {"smallmoney", "decimal(10,4)"},   // kept exactly
      {"float", "double"},               // kept exactly: MySQL float has 4 bytes
      {"real", "real"},
      {"date", "date"},
      {"datetime", "datetime(3)"},       // kept exactly: the milliseconds
      {"smalldatetime", "datetime"},
      {"time", "varchar(255)"},
      {"datetime2", "varchar(255)"},
      {"datetimeoffset", "varchar(255)"},
      {"char(10)", "char(10)"},
      {"nchar(10)", "char(10)"},
      {"varchar(50)", "varchar(50)"},
      {"varchar(8000)", "varchar(8000)"},
      {"varchar(MAX)", "longtext"},
      {"nvarchar(40)", "varchar(40)"},   // MySQL nvarchar is utf8mb3: no 4-byte characters
      {"nvarchar(4000)", "varchar(4000)"},
      {"nvarchar(MAX)", "longtext"},
      {"text", "longtext"},
      {"ntext", "longtext"},
      {"xml", "longtext"},
      {"binary", "binary"},
      {"binary(16)", "binary(16)"},      // kept exactly: the length
      {"binary(255)", "binary(255)"},
      {"binary(256)", "varbinary(256)"}, // MySQL binary ends at 255
      {"binary(8000)", "varbinary(8000)"},
      {"varbinary(50)", "varbinary(50)"}, // "longblob(50)" is rejected
      {"varbinary(MAX)", "longblob"},
      {"image", "longblob"},
      {"timestamp", "varchar(255)"},
      {"uniqueidentifier", "varchar(255)"},
      {"sql_variant", "varchar(255)"},
      {"geography", "varchar(255)"},
      {"foo(10)", "varchar(10)"},
      {"foo(0)", "varchar(255)"},
      {"foo(x)", "varchar(255)"},
      {"foo(,)", "varchar(255)"},
      {" int ", "int"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SqlServerToMysql().ConvertType(c.sqlServer), c.mysql) << c.sqlServer;
  }
}

// A varchar longer than a utf8mb4 varchar can hold becomes a text type that
// holds it.
TEST_F(FieldTypeMapTest, VarcharsBeyondUtf8mb4LimitBecomeText) {
  const std::vector<TypeCase> cases{
      {"varchar(16383)", "varchar(16383)"},
      {"varchar(16384)", "mediumtext"},
      {"varchar(30000)", "mediumtext"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SqlServerToMysql().ConvertType(c.sqlServer), c.mysql) << c.sqlServer;
  }
}

TEST_F(FieldTypeMapTest, KindsWithoutTablesGiveEmptyTypes) {
  TDBFieldTypeMap unset;
  EXPECT_EQ(unset.ConvertType("int"), "");
  TDBFieldTypeMap unknown;
  unknown.SetSourceDBType("Informix");
  unknown.SetDestDBType("MySQL");
  EXPECT_EQ(unknown.ConvertType("int"), "");
  EXPECT_EQ(unknown.MapFieldTypes(TStringList{"a=int"}).Value("a"), "");
  TFieldDataTypeMap fields;
  EXPECT_EQ(fields.GetDBType("ftString"), "");
  fields.SetDBType("Informix");
  EXPECT_EQ(fields.GetDBType("ftString"), "");
}

// The whole list passes the destination's varchar rule: above 15,000
// characters in all, every varchar longer than 250 becomes text.
TEST_F(FieldTypeMapTest, MapFieldTypesFitsTheWholeList) {
  const TStringList narrow{"id=int", "a=nvarchar(4000)", "b=varchar(8000)", "c=varchar(3000)",
                           "price=money"};
  EXPECT_EQ(SqlServerToMysql().MapFieldTypes(narrow),
            (TStringList{"id=int", "a=varchar(4000)", "b=varchar(8000)", "c=varchar(3000)",
                         "price=decimal(19,4)"}));
  const TStringList wide{"id=int", "a=varchar(8000)", "b=varchar(8000)", "c=varchar(8000)",
                         "d=nvarchar(250)"};
  EXPECT_EQ(SqlServerToMysql().MapFieldTypes(wide),
            (TStringList{"id=int", "a=text", "b=text", "c=text", "d=varchar(250)"}));
}

TEST_F(FieldTypeMapTest, SameKindListsKeepTheirTypes) {
  TDBFieldTypeMap map;
  map.SetSourceDBType("MySQL");
  map.SetDestDBType("MySQL");
  EXPECT_EQ(map.MapFieldTypes(TStringList{"a=enum(5)", "b=varchar(30000)", "c=int"}),
            (TStringList{"a=varchar(5)", "b=varchar(30000)", "c=int"}));
}

struct FieldCase {
  std::string fieldType;
  std::string mysql;
};

TEST_F(FieldTypeMapTest, QueryColumnFieldTypesBecomeMysqlTypes) {
  const std::vector<FieldCase> cases{
      {"ftInteger", "bigint"},
      {"ftLargeint", "bigint"},
      {"ftBytes", "longblob"},        // not binary(1): the query's length is unknown
      {"ftBoolean", "boolean"},
      {"ftString", "varchar(255)"},
      {"ftWideString", "varchar(255)"},
      {"ftDateTime", "datetime(3)"},  // kept exactly: the milliseconds
      {"ftDate", "date"},
      {"ftTime", "time"},
      {"ftTimeStamp", "datetime(6)"},  // datetime2: years 1..9999, no time zone shift
      {"ftFloat", "double"},          // kept exactly: ftFloat values have 8 bytes
      {"ftBlob", "longblob"},
      {"ftMemo", "longtext"},
      {"ftUnknown", "varchar(255)"},
      {"ftSmallint", "varchar(255)"},
      {"ftBCD", "varchar(255)"},
      {"ftGuid", "varchar(255)"},
  };
  TFieldDataTypeMap map;
  map.SetDBType("MySQL");
  for (const auto& c : cases) EXPECT_EQ(map.GetDBType(c.fieldType), c.mysql) << c.fieldType;
}

TEST_F(FieldTypeMapTest, StringColumnsTakeTheDefaultFieldType) {
  test::IsolatedUserFolders folders;
  std::ofstream(GetConfigIniFileName()) << "[DBImport]\nDefaultFieldType=nvarchar(200)\n";
  TFieldTypeSettings::Load();
  TFieldDataTypeMap map;
  map.SetDBType("MySQL");
  EXPECT_EQ(map.GetDBType("ftString"), "nvarchar(200)");
  EXPECT_EQ(map.GetDBType("ftWideString"), "varchar(255)");
  std::filesystem::remove(GetConfigIniFileName());
  TFieldTypeSettings::Load();
  EXPECT_EQ(map.GetDBType("ftString"), "varchar(255)");
}

}  // namespace
}  // namespace larkspan

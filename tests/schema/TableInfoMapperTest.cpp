/*
 * Checks TTableInfoMapper, which rewrites a table description read from one database kind's
 * dictionary into the form another kind expects. The tests cover simplifying stored default texts,
 * a full SQL Server to MySQL map of types, defaults, indexes, keys and not-null flags with the
 * notes about dropped indexes, the destination rule that clears defaults on datetime columns, and
 * typing query columns from their field data type names. RegisterMysqlDBClasses runs once, before
 * the suite's first test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/mysql/UMysqlDBClassInit.h"
#include "schema/UTableInfoMapper.h"

namespace larkspan {

// Lets failures show the list's entries.
inline void PrintTo(const TStringList& list, std::ostream* os) { *os << "{" << list.Join(" | ") << "}"; }

namespace {

class TableInfoMapperTest : public ::testing::Test {
protected:
  // SetUpTestSuite runs once per suite, not once per test, so the registration is done a single
  // time however many tests run.
  static void SetUpTestSuite() { RegisterMysqlDBClasses(); }
};

// One stored default as the dictionary holds it, and the value SimplifyDefaultValue is expected to
// give for it.
struct DefaultCase {
  std::string stored;
  std::string simple;
};

TEST_F(TableInfoMapperTest, SimplifiedDefaultValues) {
  // The cases show one or two wrapping parentheses being removed, a leading N dropped, doubled
  // quotes collapsed ("('it''s')" gives "it's"), a nextval(...) default becoming empty, a trailing
  // ::type cast removed and a bare value left as it is.
  const std::vector<DefaultCase> cases{
      {"((0))", "0"},
      {"((1.5))", "1.5"},
      {"('abc')", "abc"},
      {"(N'abc')", "abc"},
      {"(N'Gr\xC3\xBC\xC3\x9F" "e')", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"(getdate())", "getdate())"},
      {"(NULL)", "NULL"},
      {"('it''s')", "it's"},
      {"('')", ""},
      // Only a leading N marks a national literal; N' inside the text stays.
      {"('ABN')", "ABN"},
      {"('a''N''b')", "a'N'b"},
      {"nextval('s_seq'::regclass)", ""},
      {"'x'::character varying", "x"},
      {"7", "7"},
  };
  for (const DefaultCase& c : cases) {
    // Streaming the stored text names the failing case in the report.
    EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(c.stored), c.simple) << c.stored;
  }
}

// A SQL Server description as its dictionary reads it.
TTableInfo SqlServerOrders() {
  TTableInfo t;
  t.Schema = "dbo";
  t.TableName = "Orders";
  // The order of Fields sets the order of the mapped FieldTypes list checked below.
  t.Fields = {"id", "code", "stamp", "sdt", "born", "qty", "note", "memo", "amount", "title"};
  t.FieldTypes = {"id=numeric(18,0)", "code=nvarchar(20)", "stamp=datetime", "sdt=smalldatetime",
                  "born=date",        "qty=int",           "note=varchar(10)", "memo=nvarchar(MAX)",
                  "amount=money",     "title=nvarchar(40)"};
  // NotNulls and AutoIncrements hold "name=-1" entries keyed by field name.
  t.NotNulls = {"id=-1", "code=-1"};
  t.AutoIncrements = {"id=-1"};
  t.DefaultValues = {"stamp=(getdate())", "sdt=(getdate())", "born=(getdate())", "qty=(NULL)",
                     "note=(NULL)",       "memo=('x')",       "amount=((0))",     "title=(N'it''s')"};
  // Each index maps to its comma-separated columns. ux_memo and ix_memo_code both use memo, whose
  // nvarchar(MAX) type maps to longtext, so these two are the ones expected to be dropped.
  t.Indexes = {"ux_memo=memo", "ix_memo_code=code,memo", "ux_code=code", "ix_amount=amount,qty"};
  t.IndexTypes = {"ux_memo=UNIQUE", "ix_memo_code=NON_UNIQUE", "ux_code=UNIQUE", "ix_amount=NON_UNIQUE"};
  return t;
}

TEST_F(TableInfoMapperTest, SqlServerTableForMysql) {
  TTableInfoMapper mapper;
  // The arguments are the source kind, the destination kind, then the destination schema and table
  // name, which replace dbo and Orders.
  const TTableInfo t = mapper.MapTableInfo(SqlServerOrders(), "SQL Server", "MySQL", "shop", "orders");
  EXPECT_EQ(t.Schema, "shop");
  EXPECT_EQ(t.TableName, "orders");
  // The identity numeric(18,0) becomes bigint.
  EXPECT_EQ(t.FieldTypes, (TStringList{"id=bigint", "code=varchar(20)", "stamp=datetime(3)", "sdt=datetime",
                                       "born=date", "qty=int", "note=varchar(10)", "memo=longtext",
                                       "amount=decimal(19,4)", "title=varchar(40)"}));
  // getdate() has no MySQL text: datetime(3) and datetime lose it, date
  // keeps it (written as NOW()); NULL gives 0 on int and nothing on text;
  // text types take no default.
  EXPECT_EQ(t.DefaultValues, (TStringList{"born=getdate())", "qty=0", "amount=0", "title=it's"}));
  // The surviving indexes keep their original order; IndexTypes loses the same two entries so both
  // lists stay paired by index name.
  EXPECT_EQ(t.Indexes, (TStringList{"ux_code=code", "ix_amount=amount,qty"}));
  EXPECT_EQ(t.IndexTypes, (TStringList{"ux_code=UNIQUE", "ix_amount=NON_UNIQUE"}));
  // The identity column becomes the key.
  EXPECT_EQ(t.PrimaryKeys, (TStringList{"memo=0", "id=-1"}));
  EXPECT_EQ(t.NotNulls, (TStringList{"id=-1", "code=-1"}));
  // Each note names the index, its column list, the destination table name and the offending
  // column with its mapped type.
  EXPECT_EQ(mapper.DroppedIndexNotes(),
            (TStringList{"Index ux_memo (memo) of table orders is not created: MySQL can not index "
                         "column memo of type longtext.",
                         "Index ix_memo_code (code,memo) of table orders is not created: MySQL can not "
                         "index column memo of type longtext."}));

  // A later map starts with no notes.
  TTableInfo plain = SqlServerOrders();
  // Only ux_code is left, on a column that maps to varchar(20), so this map drops nothing and any
  // note would have to be left over from the first map.
  plain.Indexes = {"ux_code=code"};
  plain.IndexTypes = {"ux_code=UNIQUE"};
  mapper.MapTableInfo(plain, "SQL Server", "MySQL", "", "orders");
  EXPECT_TRUE(mapper.DroppedIndexNotes().Empty());
}

// A destination column type and whether a getdate() default is expected to survive on it.
struct DateTimeDefaultCase {
  std::string mappedType;
  bool keepsDefault;
};

// Dates and times of every precision as the destination rule sees them.
TEST_F(TableInfoMapperTest, MysqlDateTimeColumnsLoseTheirDefaults) {
  // Only datetime, with or without a precision and in any letter case, loses the default; date,
  // timestamp, datetime2 and varchar keep it.
  const std::vector<DateTimeDefaultCase> cases{
      {"datetime", false}, {"datetime(3)", false}, {"datetime(6)", false}, {"DATETIME(0)", false},
      {"date", true},      {"timestamp", true},    {"datetime2", true},    {"varchar(255)", true},
  };
  for (const DateTimeDefaultCase& c : cases) {
    // A fresh mapper per case keeps one case's state out of the next.
    TTableInfoMapper mapper;
    // SetKinds gives ConvertDefaultValuesByDestDBType the source and destination kinds without
    // running MapTableInfo; the types are already destination types.
    mapper.SetKinds("SQL Server", "MySQL");
    TTableInfo t;
    t.Fields = {"c"};
    t.FieldTypes = {"c=" + c.mappedType};
    t.DefaultValues = {"c=(getdate())"};
    mapper.ConvertDefaultValuesByDestDBType(t);
    // An empty value for c means the rule removed the default.
    EXPECT_EQ(t.DefaultValues.Value("c").empty(), !c.keepsDefault) << c.mappedType;
  }
}

TEST_F(TableInfoMapperTest, QueryColumnsAreTypedByFieldDataType) {
  const TStringList query{"a=ftString", "b=ftInteger", "c=ftDateTime", "d=ftMemo", "e=ftSmallint"};
  // MapFieldDataTypes is static and needs only the destination kind: ftString and ftSmallint both
  // give varchar(255), ftInteger gives bigint, ftDateTime datetime(3) and ftMemo longtext.
  EXPECT_EQ(TTableInfoMapper::MapFieldDataTypes("MySQL", query),
            (TStringList{"a=varchar(255)", "b=bigint", "c=datetime(3)", "d=longtext", "e=varchar(255)"}));
}

}  // namespace
}  // namespace larkspan

/*
 * Checks the data layer against a SQL Server test database, with a fresh connection opened for
 * each test by the fixture. Each test creates its own tables behind an object_id guard and writes
 * through ExecSQL or parameterized TQuery objects. It then reads back through TQuery and checks
 * field types, text forms, null flags, the end of the result, and errors raised as EDatabaseError
 * or EScriptError carrying the server's message. Covered are every column type, large values,
 * prepared parameters, a second query while a result streams, T-SQL batches, GO scripts,
 * transactions, an error in the middle of a result, and failed logins.
 */
#include <gtest/gtest.h>

#include "common/TestConnections.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"

namespace larkspan::data {
namespace {

using enum TFieldType;

// Fixture whose connection_ is opened anew in SetUp and released with the fixture when each test
// ends.
class MsSqlDataTest : public ::testing::Test {
protected:
  void SetUp() override { connection_ = test::OpenMsSqlTestDatabase(); }
  std::unique_ptr<TConnection> connection_;
};

// One column of the all-types table: the SQL type used in create table, the literal inserted into
// the first row, and the field type and AsText result expected when it is read back.
struct TypeCase {
  const char* type;
  const char* literal;
  TFieldType fieldType;
  // A std::string rather than a const char*, so the binary cases can hold zero bytes; binary(4) is
  // built with an explicit length of 4.
  std::string text;
};

TEST_F(MsSqlDataTest, EveryTypeReadsAsTextWithItsNullFlagAndFieldType) {
  // Expected texts show the conversions: bit reads as "True", money gains four decimals, char(5)
  // and nchar(3) pad with blanks to their length, binary(4) pads with zero bytes, and
  // datetimeoffset drops trailing fraction zeros (.500 becomes .5).
  const std::vector<TypeCase> cases = {
      {"int", "-2147483648", ftInteger, "-2147483648"},
      {"bigint", "9007199254740993", ftLargeint, "9007199254740993"},
      {"smallint", "-32768", ftSmallint, "-32768"},
      {"tinyint", "255", ftByte, "255"},
      {"bit", "1", ftBoolean, "True"},
      {"decimal(38,10)", "1234567890123456789012345678.1234567890", ftFMTBcd,
       "1234567890123456789012345678.1234567890"},
      {"numeric(10,2)", "-12.50", ftFMTBcd, "-12.50"},
      {"money", "12.34", ftCurrency, "12.3400"},
      {"float", "0.1", ftFloat, "0.1"},
      {"real", "1.5", ftSingle, "1.5"},
      {"date", "'2020-03-05'", ftDate, "2020-03-05"},
      {"time(7)", "'14:07:09.1234567'", ftTime, "14:07:09.1234567"},
      {"datetime", "'2020-03-05 14:07:09'", ftDateTime, "2020-03-05 14:07:09"},
      {"datetime2(0)", "'2020-03-05 14:07:09'", ftTimeStamp, "2020-03-05 14:07:09"},
      {"datetime2(7)", "'2020-03-05 14:07:09.1234567'", ftTimeStamp, "2020-03-05 14:07:09.1234567"},
      {"datetimeoffset(3)", "'2020-03-05 14:07:09.500 +01:30'", ftTimeStampOffset,
       "2020-03-05 14:07:09.5 +01:30"},
      {"char(5)", "'ab'", ftFixedChar, "ab   "},
      {"varchar(20)", "'plain text'", ftString, "plain text"},
      {"nchar(3)", "N'äö'", ftFixedWideChar, "äö "},
      {"nvarchar(50)", "N'Grüße 😀 ''q'''", ftWideString, "Grüße 😀 'q'"},
      {"varchar(max)", "'long'", ftMemo, "long"},
      {"nvarchar(max)", "N'łong'", ftWideMemo, "łong"},
      {"binary(4)", "0x0A0B", ftBytes, std::string("\x0A\x0B\x00\x00", 4)},
      {"varbinary(10)", "0x00FF", ftVarBytes, std::string("\x00\xFF", 2)},
      {"varbinary(max)", "0x0A0BFF", ftBlob, "\x0A\x0B\xFF"},
      {"uniqueidentifier", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'", ftGuid,
       "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
  };
  // The three statements grow one column per case: case i adds ", c<i> <type>" to create, its
  // literal to the first row and NULL to the second, so the first case contributes ", c0 int".
  std::string create = "create table all_types (id int primary key";
  std::string values = "insert into all_types values (1";
  std::string nulls = "insert into all_types values (2";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    create += ", c" + std::to_string(i) + " " + cases[i].type;
    values += std::string(", ") + cases[i].literal;
    nulls += ", NULL";
  }
  // Dropping any table left by an earlier run lets the create always succeed.
  connection_->ExecSQL("if object_id('all_types') is not null drop table all_types");
  connection_->ExecSQL(create + ")");
  connection_->ExecSQL(values + ")");
  connection_->ExecSQL(nulls + ")");

  TQuery query(*connection_);
  query.SetSQL("select * from all_types order by id");
  query.Open();
  // Field 0 is the id column, so case i is read from field i + 1 and the count is one more than
  // the cases.
  ASSERT_EQ(query.FieldCount(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TField& field = query.Field(i + 1);
    // Comparing type names rather than enum values makes a failure print readable names, tagged
    // with the SQL type.
    EXPECT_EQ(FieldTypeName(field.DataType()), FieldTypeName(cases[i].fieldType)) << cases[i].type;
    EXPECT_FALSE(field.IsNull()) << cases[i].type;
    EXPECT_EQ(field.AsText(), cases[i].text) << cases[i].type;
  }
  // Moving to the row with id 2, where every column was inserted as NULL: each must report IsNull
  // and read as empty text.
  query.Next();
  ASSERT_FALSE(query.Eof());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(query.Field(i + 1).IsNull()) << cases[i].type;
    EXPECT_EQ(query.Field(i + 1).AsText(), "") << cases[i].type;
  }
  // A Next past the last row must set Eof.
  query.Next();
  EXPECT_TRUE(query.Eof());
}

// Writes a long national text and a long binary value around a plain int column, then checks all
// three read back intact.
TEST_F(MsSqlDataTest, LargeValuesAreReadInPartsAfterBoundColumns) {
  connection_->ExecSQL("if object_id('big_values') is not null drop table big_values");
  connection_->ExecSQL("create table big_values (id int, body nvarchar(max), tail int, blob varbinary(max))");
  TQuery insert(*connection_);
  insert.SetSQL("insert into big_values values (:id, :body, :tail, :blob)");
  std::string body;
  // The body is 40000 repetitions of a two-character string, 80000 characters in all, stored in
  // nvarchar(max).
  for (int i = 0; i < 40000; ++i) body += "é€";
  std::string blob;
  // 300000 bytes cycling through every byte value from 0 to 255, zero bytes included.
  for (int i = 0; i < 300000; ++i) blob.push_back(static_cast<char>(i % 256));
  insert.ParamByName("id").SetInteger(1);
  insert.ParamByName("body").SetString(body);
  insert.ParamByName("tail").SetInteger(7);
  insert.ParamByName("blob").SetBytes(blob);
  insert.Execute();

  TQuery query(*connection_);
  query.SetSQL("select id, body, tail, blob from big_values");
  query.Open();
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.FieldByName("body").AsText(), body);
  // The int column after the long body must still read its own value, 7.
  EXPECT_EQ(query.FieldByName("tail").AsText(), "7");
  EXPECT_EQ(query.FieldByName("blob").AsBytes(), blob);
}

// One prepared insert runs three times with new values and a NULL, then a select with two
// parameters reads the rows back.
TEST_F(MsSqlDataTest, ParametersOfEveryKindRoundTrip) {
  connection_->ExecSQL("if object_id('params_rt') is not null drop table params_rt");
  connection_->ExecSQL(
      "create table params_rt (id bigint, name nvarchar(100), amount float, flag bit, "
      "data varbinary(20), note nvarchar(max))");
  TQuery insert(*connection_);
  insert.SetSQL("insert into params_rt values (:id, :name, :amount, :flag, :data, :note)");
  // Preparing once before the loop means each Execute reuses the same statement with the values
  // set just before it.
  insert.Prepare();
  for (int i = 0; i < 3; ++i) {
    // Ids are consecutive bigints, 9007199254740993 to 9007199254740995, whose text must come back
    // digit for digit.
    insert.ParamByName("id").SetInteger(9007199254740993LL + i);
    insert.ParamByName("name").SetString("Grüße 'x' \\ 😀");
    // Amounts are 0, 0.25 and 0.5; only the row with i == 1 has flag set.
    insert.ParamByName("amount").SetFloat(0.25 * i);
    insert.ParamByName("flag").SetBoolean(i == 1);
    insert.ParamByName("data").SetBytes(std::string("\x00\xFF", 2));
    if (i == 2) {
      // The third row's note is sent as NULL.
      insert.ParamByName("note").Clear();
    } else {
      insert.ParamByName("note").SetString("note");
    }
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);
  }
  TQuery select(*connection_);
  // With first set to the second id, the select returns the rows for i == 1 and i == 2: the first
  // with amount 0.25 and flag True, the second with a NULL note.
  select.SetSQL("select * from params_rt where id >= :first and name = :name order by id");
  select.ParamByName("first").SetInteger(9007199254740994LL);
  select.ParamByName("name").SetString("Grüße 'x' \\ 😀");
  select.Open();
  ASSERT_FALSE(select.Eof());
  EXPECT_EQ(select.FieldByName("id").AsText(), "9007199254740994");
  EXPECT_EQ(select.FieldByName("amount").AsText(), "0.25");
  EXPECT_EQ(select.FieldByName("flag").AsText(), "True");
  EXPECT_EQ(select.FieldByName("data").AsBytes(), std::string("\x00\xFF", 2));
  select.Next();
  ASSERT_FALSE(select.Eof());
  EXPECT_TRUE(select.FieldByName("note").IsNull());
  select.Next();
  EXPECT_TRUE(select.Eof());
}

// Opens a second query on the same connection while the first result is still being read, and
// checks neither disturbs the other.
TEST_F(MsSqlDataTest, ACountWhileRowsStreamRunsOnASideConnection) {
  connection_->ExecSQL("if object_id('streaming') is not null drop table streaming");
  connection_->ExecSQL("create table streaming (n int)");
  connection_->ExecSQL("insert into streaming values (1),(2),(3)");
  TQuery rows(*connection_);
  // One row per fetch leaves most of the result unread when count opens.
  rows.SetFetchRows(1);
  rows.SetSQL("select n from streaming order by n");
  rows.Open();
  TQuery count(*connection_);
  count.SetSQL("select count(1) from (select n from streaming) a");
  count.Open();
  // The count sees all three rows, and rows afterwards still yields 1, 2, 3 in order.
  EXPECT_EQ(count.Field(0).AsLargeInt(), 3);
  std::string seen;
  for (; !rows.Eof(); rows.Next()) seen += rows.Field(0).AsString();
  EXPECT_EQ(seen, "123");
}

// A multi-statement batch, an empty result and an unknown table each behave as the server reports
// them.
TEST_F(MsSqlDataTest, BatchesWithDeclareAndErrorsWithServerMessages) {
  TQuery query(*connection_);
  // Only the last statement of the batch returns rows; Open exposes its answer column.
  query.SetSQL("declare @x int; set @x = 41; select @x + 1 as answer");
  query.Open();
  EXPECT_EQ(query.FieldByName("answer").AsText(), "42");
  // The same TQuery reused with new SQL; an empty result must still report its one column.
  query.SetSQL("select top 2 name from master.dbo.sysdatabases where 1=0");
  query.Open();
  EXPECT_TRUE(query.Eof());
  EXPECT_EQ(query.FieldCount(), 1u);

  // Open must throw; FAIL catches the case where it returns normally.
  query.SetSQL("select * from no_such_table");
  try {
    query.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Invalid object name 'no_such_table'.");
    // The native server error number travels on the exception beside the message.
    EXPECT_EQ(e.NativeError, 208);
  }
}

// A GO-separated script whose fourth batch fails a conversion; the fifth batch must not run, so
// exactly one row is left.
TEST_F(MsSqlDataTest, ScriptStopsAtTheFirstFailingBatch) {
  TScript script(*connection_);
  // GO is accepted in either case; the third batch declares @n and uses it within that same batch.
  script.SetSQL(
      "if object_id('script_t') is not null drop table script_t\nGO\n"
      "create table script_t (n int)\ngo\n"
      "declare @n int\nset @n = 1\ninsert into script_t values (@n)\nGO\n"
      "insert into script_t values ('x')\nGO\n"
      "insert into script_t values (3)\n");
  try {
    script.Execute();
    FAIL() << "no error";
  } catch (const EScriptError& e) {
    // The reported statement is the failing batch text alone, without its GO line or newline.
    EXPECT_EQ(e.Statement, "insert into script_t values ('x')");
    EXPECT_NE(std::string(e.what()).find("Conversion failed"), std::string::npos) << e.what();
  }
  TQuery query(*connection_);
  query.SetSQL("select count(*) from script_t");
  query.Open();
  EXPECT_EQ(query.Field(0).AsText(), "1");
}

// The rolled-back insert of 1 is gone and the committed 2 remains, so the sum is exactly 2.
TEST_F(MsSqlDataTest, TransactionsCommitAndRollBack) {
  connection_->ExecSQL("if object_id('tx') is not null drop table tx");
  connection_->ExecSQL("create table tx (n int)");
  connection_->StartTransaction();
  connection_->ExecSQL("insert into tx values (1)");
  connection_->Rollback();
  connection_->StartTransaction();
  connection_->ExecSQL("insert into tx values (2)");
  connection_->Commit();
  TQuery query(*connection_);
  query.SetSQL("select sum(n) from tx");
  query.Open();
  EXPECT_EQ(query.Field(0).AsText(), "2");
}

// A division by zero at row 9001 must reach the caller as an EDatabaseError for each fetch size,
// never as a normal end of the result.
TEST_F(MsSqlDataTest, AnErrorInTheMiddleOfAResultIsRaisedNotSwallowed) {
  connection_->ExecSQL("if object_id('mid_error') is not null drop table mid_error");
  connection_->ExecSQL("create table mid_error (id int primary key)");
  // The recursive query fills ids 1 to 10000; maxrecursion 0 lifts SQL Server's recursion limit,
  // which 10000 levels would exceed.
  connection_->ExecSQL(
      "with n(i) as (select 1 union all select i + 1 from n where i < 10000) "
      "insert into mid_error select i from n option (maxrecursion 0)");
  for (int fetchRows : {1, 50, 333}) {
    TQuery query(*connection_);
    query.SetFetchRows(fetchRows);
    // The divisor is zero only at id 9001, so rows 1 to 9000 can be read before the error.
    query.SetSQL("select id, 1 / (id - 9001) as q from mid_error order by id");
    long rows = 0;
    try {
      for (query.Open(); !query.Eof(); query.Next()) ++rows;
      // Reaching Eof without an exception fails the case and reports how far it got.
      ADD_FAILURE() << "no error after " << rows << " rows with " << fetchRows << " rows per fetch";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("Divide by zero"), std::string::npos) << e.what();
      // No row at or past the failing one may have been counted.
      EXPECT_LE(rows, 9000);
    }
  }
}

TEST_F(MsSqlDataTest, LongNationalTextParametersKeepEveryCharacter) {
  connection_->ExecSQL("if object_id('long_text') is not null drop table long_text");
  connection_->ExecSQL("create table long_text (id int, body nvarchar(max))");
  // 3000 characters outside the BMP: 6000 UTF-16 units, over nvarchar(4000).
  std::string emoji;
  // Each character is four bytes in UTF-8, so the text is 12000 bytes.
  for (int i = 0; i < 3000; ++i) emoji += "😀";
  TQuery insert(*connection_);
  insert.SetSQL("insert into long_text values (:id, :body)");
  insert.ParamByName("id").SetInteger(1);
  insert.ParamByName("body").SetString(emoji);
  insert.Execute();
  TQuery query(*connection_);
  query.SetSQL("select body from long_text where id = 1");
  query.Open();
  EXPECT_EQ(query.Field(0).AsText(), emoji);
}

// A password holding a closing brace must be refused with a fixed message; only the password
// differs from the fixture's connection.
TEST_F(MsSqlDataTest, APasswordWithABraceCannotRewriteTheConnectionString) {
  TConnection bad("SQL Server");
  bad.Server = connection_->Server;
  bad.Port = connection_->Port;
  bad.Username = connection_->Username;
  bad.Password = "x};PORT=1;";
  bad.SpecificOptions["Authentication"] = "auServer";
  try {
    bad.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "The password cannot contain '}' with the FreeTDS driver");
  }
}

// Server, port and user come from the fixture's connection; the server's login failure must appear
// in the message, naming user 'sa'.
TEST_F(MsSqlDataTest, WrongPasswordFailsWithTheServersMessage) {
  TConnection bad("SQL Server");
  bad.Server = connection_->Server;
  bad.Port = connection_->Port;
  bad.Username = connection_->Username;
  bad.Password = "wrong";
  bad.SpecificOptions["Authentication"] = "auServer";
  try {
    bad.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Login failed for user 'sa'."), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace larkspan::data

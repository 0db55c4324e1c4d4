// Typed values from the SQL Server stand-in through its reader, the value
// rendering and the MySQL writer into real MariaDB columns, with each write
// strategy, the bulk load included: every value arrives as it was, or as a
// rule of the table says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/mssql/UMsSqlReader.h"
#include "convert/mysql/UMysqlBulkLoadExecutor.h"
#include "convert/mysql/UMysqlWriter.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/write/WriterFixture.h"

namespace larkspan {
namespace {

using test::TCell;
using test::TRow;

// A source value and what MariaDB then holds (its own text of the value, as
// the case's expression shows it); nullopt is NULL.
struct TTripValue {
  std::string Literal;
  TCell Stored;
};

// A source column type, the destination column type the type map gives it,
// and its values; each type also travels as NULL.
struct TTripCase {
  std::string SourceType;
  std::string DestType;
  std::vector<TTripValue> Values;
  std::string Shown = "cast(v as char)";
};

std::vector<TTripCase> TripCases() {
  const std::string wide = "Grüße, Ελληνικά, 日本語, emoji 😀🎉";
  const std::string hex = "hex(v)";
  return {
      {"int", "int", {{"2147483647", "2147483647"}, {"-2147483648", "-2147483648"}, {"0", "0"}}},
      {"bigint",
       "bigint",
       {{"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9007199254740993", "9007199254740993"}}},
      {"smallint", "int", {{"32767", "32767"}, {"-32768", "-32768"}}},
      {"tinyint", "int", {{"0", "0"}, {"255", "255"}}},
      {"bit", "boolean", {{"1", "1"}, {"0", "0"}}},
      {"decimal(38,10)",
       "decimal(38,10)",
       {{"1234567890123456789012345678.1234567890", "1234567890123456789012345678.1234567890"},
        {"-9999999999999999999999999999.9999999999", "-9999999999999999999999999999.9999999999"},
        {"0.0000000001", "0.0000000001"}}},
      {"money",
       "decimal(19,4)",
       {{"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"},
        {"-12.34", "-12.3400"}}},
      {"float",
       "double",
       {{"0.1", "0.1"},
        {"-1.7976931348623157E308", "-1.7976931348623157e308"},
        {"5E-324", "5e-324"}}},
      {"real", "double", {{"1.5", "1.5"}, {"3.4028235E38", "3.4028235e38"}}},
      // 1900-01-01 is one of the zero dates that stand for NULL.
      {"date",
       "date",
       {{"'2020-03-05'", "2020-03-05"},
        {"'0001-01-01'", "0001-01-01"},
        {"'9999-12-31'", "9999-12-31"},
        {"'1900-01-01'", std::nullopt}}},
      {"time(7)",
       "varchar(255)",
       {{"'14:07:09.1234567'", "14:07:09.1234567"},
        {"'00:00:00.005'", "00:00:00.0050000"},
        {"'23:59:59.9999999'", "23:59:59.9999999"}}},
      {"datetime",
       "datetime(3)",
       {{"'2020-03-05 14:07:09.003'", "2020-03-05 14:07:09.003"},
        {"'2020-03-05 14:07:09.997'", "2020-03-05 14:07:09.997"},
        {"'1753-01-01 00:00:00'", "1753-01-01 00:00:00.000"},
        {"'9999-12-31 23:59:59.997'", "9999-12-31 23:59:59.997"}}},
      {"datetime2(7)",
       "varchar(255)",
       {{"'0001-01-01 00:00:00'", "0001-01-01 00:00:00.0000000"},
        {"'9999-12-31 23:59:59.9999999'", "9999-12-31 23:59:59.9999999"},
        {"'2020-03-05 14:07:09.005'", "2020-03-05 14:07:09.0050000"}}},
      {"datetimeoffset(7)",
       "varchar(255)",
       {{"'2020-03-05 14:07:09.005 +05:30'", "2020-03-05 14:07:09.0050000 +05:30"},
        {"'2020-03-05 14:07:09 -00:30'", "2020-03-05 14:07:09.0000000 -00:30"}}},
      // MySQL hands a char column back without its trailing blanks.
      {"char(5)", "char(5)", {{"'ab'", "ab"}, {"''", ""}}},
      {"varchar(20)",
       "varchar(20)",
       {{"'it''s \\ plain'", "it's \\ plain"}, {"''", ""}, {"' '", " "}}},
      {"nchar(3)", "char(3)", {{"N'äö'", "äö"}}},
      // The text null stands for NULL in every field.
      {"nvarchar(max)",
       "longtext",
       {{"N'" + wide + "'", wide},
        {"N''", ""},
        {"N'null'", std::nullopt},
        {"N'a''&b\r\nc'", "a'&b\r\nc"}}},
      {"binary(4)", "binary(4)", {{"0x0A0B", "0A0B0000"}, {"0x", "00000000"}}, hex},
      {"varbinary(max)",
       "longblob",
       {{"0x00FF00FF", "00FF00FF"}, {"0x", ""}, {"0xFF5C27", "FF5C27"}},
       hex},
      {"uniqueidentifier",
       "varchar(255)",
       {{"'6F9619FF-8B86-D011-B42D-00C04FC964FF'", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}}},
  };
}

// The MySQL writer held to one strategy, whatever the table.
class TStrategyWriter : public TMysqlWriter {
 public:
  explicit TStrategyWriter(std::string name) : name_(std::move(name)) {}

 protected:
  void ChooseExecutor() override { SetExecutorName(name_); }

 private:
  std::string name_;
};

class RoundTripTest : public test::WriterFixture {
 protected:
  static void SetUpTestSuite() {
    WriterFixture::SetUpTestSuite();
    TConvertGlobalStore::SetReadDateTimeAsText(true);
  }

  void SetUp() override {
    OpenSide("Mysql");
    source_ = test::OpenMsSqlTestDatabase();
  }

  // The source table of a case: n, v with the values and a NULL row last.
  void MakeSource(const std::string& table, const TTripCase& c) {
    source_->ExecSQL("if object_id('" + table + "') is not null drop table " + table);
    source_->ExecSQL("create table " + table + " (n int primary key, v " + c.SourceType + ")");
    std::string insert = "insert into " + table + " values ";
    for (std::size_t row = 0; row < c.Values.size(); ++row)
      insert += "(" + std::to_string(row) + ", " + c.Values[row].Literal + "), ";
    source_->ExecSQL(insert + "(" + std::to_string(c.Values.size()) + ", NULL)");
  }

  // Reads the source table and writes every row, as the run's row loop does.
  void Copy(const std::string& sourceTable, TUniDBWriter& writer) {
    TMsSqlReader reader;
    reader.SetConnection(source_.get());
    reader.SourceKind = "Query";
    reader.SQL = "select n, v from " + sourceTable;
    reader.Open();
    std::string text;
    writer.BeforeWork();
    for (; reader.HasNext(); reader.Next()) {
      writer.BeginRecord();
      for (int i = 0; i < reader.GetColumnCount(); ++i) {
        reader.GetValue(i, text);
        writer.SetValue(i, text, reader.IsNull(i));
      }
      writer.Write();
    }
    if (auto* bulk = dynamic_cast<TMysqlBulkLoadExecutor*>(writer.Executor())) {
      // Loaded as it was, not sent again through the batch path.
      bulk->Finish();
      EXPECT_EQ(bulk->LoadedChunks(), 1);
      EXPECT_EQ(bulk->ResentChunks(), 0);
    }
    writer.AfterWork();
    reader.Close();
  }

  std::unique_ptr<data::TConnection> source_;
};

TEST_F(RoundTripTest, EveryTypeArrivesExactlyWithEveryStrategy) {
  const std::vector<TTripCase> cases = TripCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TTripCase& c = cases[i];
    const std::string sourceTable = "trip_" + std::to_string(i);
    MakeSource(sourceTable, c);
    std::vector<TRow> expected;
    for (std::size_t row = 0; row < c.Values.size(); ++row)
      expected.push_back({std::to_string(row), c.Values[row].Stored});
    expected.push_back({std::to_string(c.Values.size()), std::nullopt});

    for (const char* strategy : {"values_array", "one_by_one", "bulk"}) {
      SCOPED_TRACE(c.SourceType + " -> " + c.DestType + " by " + strategy);
      UseTable("trip_dest", "(n int primary key, v " + c.DestType + ") character set utf8mb4");
      TStrategyWriter writer(strategy);
      writer.SetConnection(&Connection());
      writer.SetTableStruct(structure_.get());
      events_ = {};
      writer.SetWriteEvents(&events_);
      Copy(sourceTable, writer);
      ASSERT_EQ(writer.ExecutorName(), strategy);
      for (const TRowError& error : events_.Errors)
        ADD_FAILURE() << "row " << error.RowIndex << ": " << error.Message;
      EXPECT_EQ(Select("select n, " + c.Shown + " from trip_dest order by n"), expected);
    }
    source_->ExecSQL("drop table " + sourceTable);
  }
}

}  // namespace
}  // namespace larkspan

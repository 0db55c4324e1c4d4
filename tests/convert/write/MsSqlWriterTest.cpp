// The SQL Server writer against the stand-in: timestamp tables refused,
// identity columns written, values bound exactly, refused rows handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "convert/mssql/UMsSqlWriter.h"
#include "convert/write/UOneByOneExecutor.h"
#include "convert/write/WriterFixture.h"

namespace larkspan {
namespace {

using test::TCell;
using test::TRow;

using test::Message;

class MsSqlWriterTest : public test::WriterFixture {
 protected:
  void SetUp() override { OpenSide("MsSql"); }

  TMsSqlWriter& Writer() { return dynamic_cast<TMsSqlWriter&>(*writer_); }
};

TEST_F(MsSqlWriterTest, AlwaysOneByOneWithTheDialectsCommitInterval) {
  for (const char* loadType : {"Append", "Replace", "Upsert"}) {
    UseTable("w_kind", "(id int primary key, name nvarchar(20))", loadType, "id");
    EXPECT_EQ(writer_->ClassName(), "TMsSqlWriter");
    EXPECT_EQ(writer_->GetDescription(), "To Table: [dbo].[w_kind]");
    writer_->BeforeWork();
    EXPECT_EQ(writer_->ExecutorName(), "one_by_one") << loadType;
    EXPECT_EQ(dynamic_cast<const TOneByOneExecutor&>(*writer_->Executor()).CommitInterval(), 1000);
    writer_->AfterWork();
  }
}

// Whether written or not, a timestamp column makes every insert fail.
TEST_F(MsSqlWriterTest, ATableWithATimestampColumnIsRefused) {
  UseTable("w_stamp", "(id int primary key, name nvarchar(20), version timestamp)");
  structure_->SetFieldNames(TStringList{"id", "name"});
  EXPECT_EQ(Message([&] { writer_->BeforeWork(); }),
            "Cannot insert an explicit value into a timestamp column.");
  EXPECT_EQ(writer_->Executor(), nullptr);
  EXPECT_TRUE(Select("select id from w_stamp").empty());
}

// Identity columns among the written fields take their values from the
// source while the run lasts; the catalogue is asked with the schema and
// table as parameters, so a quote in a name is just a character.
TEST_F(MsSqlWriterTest, IdentityColumnsAreWrittenWithIdentityInsertForTheRun) {
  for (const char* table : {"w_ident", "w_o'ident"}) {
    const std::string quoted = std::string("[") + table + "]";
    UseTable(quoted, "(id int identity(1,1) primary key, name nvarchar(20))");
    structure_->TableName = table;
    MakeWriter();
    Run({{"10", "ten"}, {"20", "twenty"}});
    EXPECT_TRUE(Writer().WritesIdentityField()) << table;
    EXPECT_TRUE(events_.Errors.empty()) << table << ": " << events_.Errors.front().Message;
    EXPECT_EQ(Select("select id, name from " + quoted + " order by id"),
              (std::vector<TRow>{{"10", "ten"}, {"20", "twenty"}}))
        << table;
    // The run switched it off again.
    EXPECT_NE(Message([&] { Exec("insert into " + quoted + " (id, name) values (30, 'x')"); }),
              "no error");
  }
  // Not writing the identity column leaves it to the server.
  UseTable("w_ident", "(id int identity(1,1) primary key, name nvarchar(20))");
  structure_->SetFieldNames(TStringList{"name"});
  Run({{"first"}, {"second"}});
  EXPECT_FALSE(Writer().WritesIdentityField());
  EXPECT_EQ(Select("select id, name from w_ident order by id"),
            (std::vector<TRow>{{"1", "first"}, {"2", "second"}}));
}

// Exact numbers, bytes, NULL apart from empty texts, national characters;
// a row the server refuses comes back with its values, the others land.
TEST_F(MsSqlWriterTest, ValuesArriveExactlyAndRefusedRowsComeBack) {
  UseTable(
      "w_values",
      "(id int primary key, big bigint, d decimal(38,10), name nvarchar(10), data varbinary(max), "
      "born datetime2(7))");
  Run({{"1", "9223372036854775807", "1234567890123456789012345678.1234567890", "", "00FF0A",
        "0001-01-01"},
       {"2", "-9223372036854775808", "-0.0000000001", std::nullopt, std::nullopt,
        "9999-12-31 23:59:59.9999999"},
       {"3", "1", "1", "名前 \xf0\x9f\x98\x80", "", "2014-06-01 03:04:05.0050000"},
       {"1", "2", "2", "duplicate", "", std::nullopt}});
  EXPECT_EQ(
      Select("select id, big, d, name, convert(varchar(max), data, 2), born from w_values order by "
             "id"),
      (std::vector<TRow>{
          {"1", "9223372036854775807", "1234567890123456789012345678.1234567890", "", "00FF0A",
           "0001-01-01 00:00:00"},
          {"2", "-9223372036854775808", "-0.0000000001", std::nullopt, std::nullopt,
           "9999-12-31 23:59:59.9999999"},
          {"3", "1", "1.0000000000", "名前 \xf0\x9f\x98\x80", "", "2014-06-01 03:04:05.005"}}));
  ASSERT_EQ(events_.Errors.size(), 1u);
  EXPECT_EQ(events_.Errors[0].RowIndex, 3);
  EXPECT_EQ(events_.Errors[0].Values,
            (std::vector<std::string>{"1", "2", "2", "duplicate", "", ""}));
  EXPECT_EQ(events_.Errors[0].NullFlags,
            (std::vector<bool>{false, false, false, false, false, true}));
}

}  // namespace
}  // namespace larkspan

// The MySQL writer against the test MariaDB: how a run starts and ends,
// which strategy it takes, and what happens to rows the server refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "convert/mysql/UMysqlWriter.h"
#include "convert/write/WriterFixture.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

using test::TCell;
using test::Contains;
using test::NumberedRows;
using test::TRow;

using test::Message;

// Every test gets this fixture's writer_, structure_, events_ and schema_, with the fixture's side
// opened as "Mysql" before each test body runs.
class MysqlWriterTest : public test::WriterFixture {
 protected:
  void SetUp() override { OpenSide("Mysql"); }
};

TEST_F(MysqlWriterTest, TheFactoryMakesTheMysqlWriterWithItsDescription) {
  UseTable("w_desc", "(id int primary key, name varchar(20))");
  EXPECT_EQ(writer_->ClassName(), "TMysqlWriter");
  const std::string table = "`" + schema_ + "`.`w_desc`";
  // The description names the table with the fixture's schema, each part in backticks, as in
  // `schema`.`w_desc`.
  EXPECT_EQ(writer_->GetDescription(), "To Table: " + table);
  // The writer info puts the class name first, then "\r\n Desc: ", then the same description.
  EXPECT_EQ(writer_->GetWriterInfo(), "DataWriter class TMysqlWriter\r\n Desc: To Table: " + table);
  EXPECT_EQ(writer_->GetWriteFieldNames(), (TStringList{"id", "name"}));
  EXPECT_FALSE(writer_->NeedInitBySourceTableStruct());
  EXPECT_FALSE(writer_->NeedReadSourceSample());
  // Setting the date format of a single field to "Auto Detect" is enough to make the writer ask
  // for a source sample, while it still never asks for the source table structure.
  structure_->DateFormats.SetValue("name", "Auto Detect");
  EXPECT_TRUE(writer_->NeedReadSourceSample());
}

// The two checks come in order: cleared field names fail first, and only once they are restored
// does the missing failed-row handler fail.
TEST_F(MysqlWriterTest, BeforeWorkNeedsFieldsAndAHandlerOfFailedRows) {
  UseTable("w_nofields", "(id int)");
  structure_->FieldNames.Clear();
  EXPECT_EQ(Message([&] { writer_->BeforeWork(); }), "FieldNames is not init.");
  // Restoring the table's field names lets BeforeWork reach the second check.
  UseExistingTable("w_nofields");
  writer_->SetWriteEvents(nullptr);
  EXPECT_EQ(Message([&] { writer_->BeforeWork(); }),
            "TMysqlWriter.BeforeWork: no handler of failed rows is set");
  // A BeforeWork that throws leaves no executor behind.
  EXPECT_EQ(writer_->Executor(), nullptr);
}

// The strategy follows the load type and the large objects of the table.
TEST_F(MysqlWriterTest, TheStrategyFollowsTheLoadTypeAndBinaryLargeObjects) {
  // Each case pairs a load type and column list with the strategy name and executor class the
  // writer should pick.
  struct TChoiceCase {
    const char* LoadType;
    const char* Columns;
    const char* Executor;
    const char* ExecutorClass;
  };
  // Reading the cases: Replace and Append stay on values_array with longtext or binary(4), and
  // lower-case "append" expects the same as "Append". A longblob or varbinary column moves them to
  // one_by_one, and Update and Upsert use one_by_one in every case here.
  const TChoiceCase cases[] = {
      {"Replace", "(id int primary key, name varchar(20), note longtext)", "values_array",
       "TValuesArrayExecutor"},
      {"Append", "(id int primary key, name varchar(20), code binary(4))", "values_array",
       "TValuesArrayExecutor"},
      {"append", "(id int primary key, name varchar(20))", "values_array", "TValuesArrayExecutor"},
      {"Append", "(id int primary key, name varchar(20), data longblob)", "one_by_one",
       "TOneByOneExecutor"},
      {"Replace", "(id int primary key, name varchar(20), data varbinary(10))", "one_by_one",
       "TOneByOneExecutor"},
      {"Update", "(id int primary key, name varchar(20))", "one_by_one", "TOneByOneExecutor"},
      {"Upsert", "(id int primary key, name varchar(20))", "one_by_one", "TOneByOneExecutor"},
  };
  for (const TChoiceCase& c : cases) {
    // The table is remade for each case with that case's load type and "id" as the key.
    UseTable("w_choice", c.Columns, c.LoadType, "id");
    writer_->BeforeWork();
    EXPECT_EQ(writer_->ExecutorName(), c.Executor) << c.LoadType << " " << c.Columns;
    ASSERT_NE(writer_->Executor(), nullptr);
    EXPECT_EQ(writer_->Executor()->ClassName(), c.ExecutorClass) << c.LoadType << " " << c.Columns;
    // AfterWork releases the executor, so every iteration starts without one.
    writer_->AfterWork();
    EXPECT_EQ(writer_->Executor(), nullptr);
  }
}

// Any name but "values_array", spelt exactly, is the one-by-one strategy.
class NamedExecutorWriter : public TMysqlWriter {
 public:
  explicit NamedExecutorWriter(std::string name) : name_(std::move(name)) {}

 protected:
  // Skips the table-based choice and hands the fixed name straight to SetExecutorName.
  void ChooseExecutor() override { SetExecutorName(name_); }

 private:
  std::string name_;
};

// "VALUES_ARRAY" differs from the batch name only in case yet still expects one-by-one, so the
// match is case-sensitive; the empty name falls to one-by-one too.
TEST_F(MysqlWriterTest, AnUnknownExecutorNameSelectsOneByOne) {
  UseTable("w_named", "(id int primary key, name varchar(20))");
  for (const char* name : {"VALUES_ARRAY", "Bulk", ""}) {
    NamedExecutorWriter writer(name);
    // This writer is wired by hand with connection, structure and events, since BeforeWork throws
    // without a failed-row handler.
    writer.SetConnection(&Connection());
    writer.SetTableStruct(structure_.get());
    writer.SetWriteEvents(&events_);
    writer.BeforeWork();
    EXPECT_EQ(writer.Executor()->ClassName(), "TOneByOneExecutor") << name;
    writer.AfterWork();
  }
}

TEST_F(MysqlWriterTest, ReplaceEmptiesTheTableFirst) {
  UseTable("w_replace", "(id int primary key, name varchar(20))", "Replace");
  Exec("insert into w_replace values (1, 'old'), (7, 'old')");
  // Replace removes the old rows 1 and 7, so row 1 comes back only as "name 1" from the run.
  Run(NumberedRows(1, 3));
  EXPECT_EQ(Select("select id, name from w_replace order by id"),
            (std::vector<TRow>{{"1", "name 1"}, {"2", "name 2"}, {"3", "name 3"}}));
  // Appending keeps what is there.
  UseExistingTable("w_replace", "Append");
  // One more row on top of the three gives a count of 4.
  Run(NumberedRows(4, 4));
  EXPECT_EQ(Count("w_replace"), "4");
}

// A table that a foreign key refers to cannot be truncated, but its rows can
// be deleted; when the referring rows forbid that too, the delete statement
// and the server's message are the error.
TEST_F(MysqlWriterTest, ReplaceFallsBackToDeleteAndReportsWhenThatFailsToo) {
  // w_child goes first because its foreign key refers to w_parent, which UseTable recreates.
  Exec("drop table if exists w_child");
  UseTable("w_parent", "(id int primary key, name varchar(20)) engine=InnoDB", "Replace");
  Exec(
      "create table w_child (parent_id int, foreign key (parent_id) references w_parent (id)) "
      "engine=InnoDB");
  Exec("insert into w_parent values (5, 'old')");
  // With no child rows yet, the old row 5 is still removed and rows 1 and 2 are written.
  Run(NumberedRows(1, 2));
  EXPECT_EQ(Select("select id from w_parent order by id"), (std::vector<TRow>{{"1"}, {"2"}}));

  // A child row pointing at parent id 1 now blocks the delete as well.
  Exec("insert into w_child values (1)");
  const std::string message = Message([&] { writer_->BeforeWork(); });
  // The error text starts with the delete statement and "\r\n", with the server's message after
  // it.
  EXPECT_TRUE(message.starts_with("delete from `" + schema_ + "`.`w_parent`\r\n")) << message;
  EXPECT_TRUE(Contains(message, "foreign key constraint fails")) << message;
  EXPECT_EQ(writer_->Executor(), nullptr);
  Exec("drop table w_child");
}

TEST_F(MysqlWriterTest, EachRunStartsWithRowZeroAndAFreshStrategy) {
  UseTable("w_twice", "(id int primary key, name varchar(20))");
  writer_->BeforeWork();
  for (const TRow& row : NumberedRows(1, 3)) WriteRow(row);
  EXPECT_EQ(writer_->RowCounter(), 3);
  // LastRow is zero-based, so three rows end at index 2.
  EXPECT_EQ(writer_->Executor()->LastRow(), 2);
  writer_->AfterWork();

  writer_->BeforeWork();
  // A second BeforeWork resets the row counter to 0 and gives an executor whose LastRow starts
  // again at -1.
  EXPECT_EQ(writer_->RowCounter(), 0);
  ASSERT_NE(writer_->Executor(), nullptr);
  EXPECT_EQ(writer_->Executor()->LastRow(), -1);
  WriteRow({"4", "ok"});
  // This name is longer than varchar(20), so the server refuses the row, which is the second of
  // this run.
  WriteRow({"5", "a name much longer than twenty characters"});
  writer_->AfterWork();
  // Exactly one refused row is reported, with index 1 counted from the start of the second run;
  // the table holds the first three rows plus row 4.
  ASSERT_EQ(events_.Errors.size(), 1u);
  EXPECT_EQ(events_.Errors[0].RowIndex, 1);
  EXPECT_EQ(Count("w_twice"), "4");
}

// --- Load types ----------------------------------------------------------------

TEST_F(MysqlWriterTest, UpdateChangesTheRowsOfItsKey) {
  // The key is given as "ID" while the column is "id", and the update still matches on it.
  UseTable("w_update", "(id int primary key, name varchar(20))", "Update", "ID");
  Exec("insert into w_update values (1, 'a'), (2, 'b'), (3, 'c')");
  Run({{"2", "two"}, {"3", "three"}});
  EXPECT_EQ(Select("select id, name from w_update order by id"),
            (std::vector<TRow>{{"1", "a"}, {"2", "two"}, {"3", "three"}}));
}

// Without its key among the written fields an update would change every row:
// the item fails before the first row.
TEST_F(MysqlWriterTest, UpdateWithoutItsKeyFailsBeforeTheFirstRow) {
  // Both an empty key and "code", a column that exists but is not written, are refused.
  for (const char* key : {"", "code"}) {
    UseTable("w_nokey", "(id int primary key, name varchar(20), code int)", "Update", key);
    structure_->SetFieldNames(TStringList{"id", "name"});
    Exec("insert into w_nokey values (1, 'a', 1), (2, 'b', 2)");
    const std::string message = Message([&] { writer_->BeforeWork(); });
    EXPECT_TRUE(Contains(message, "Load type Update: the update key \"" + std::string(key) +
                                      "\" is not one of "
                                      "the fields written to `" +
                                      schema_ + "`.`w_nokey`"))
        << message;
    EXPECT_EQ(writer_->Executor(), nullptr);
    // No row was changed before the failure.
    EXPECT_EQ(Select("select name from w_nokey order by id"), (std::vector<TRow>{{"a"}, {"b"}}));
  }
}

TEST_F(MysqlWriterTest, UpsertInsertsNewKeysAndUpdatesExistingOnes) {
  UseTable("w_upsert", "(id int primary key, name varchar(20))", "Upsert", "id");
  Exec("insert into w_upsert values (1, 'a')");
  // Key 1 already exists and is updated to "one"; key 2 is new and is inserted.
  Run({{"1", "one"}, {"2", "two"}});
  EXPECT_EQ(Select("select id, name from w_upsert order by id"),
            (std::vector<TRow>{{"1", "one"}, {"2", "two"}}));
}

}  // namespace
}  // namespace larkspan

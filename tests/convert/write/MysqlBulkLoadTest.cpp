// The "bulk" strategy of the MySQL writer on the test MariaDB: rows loaded
// in chunks through LOAD DATA LOCAL INFILE, exactly, with every row the
// server refuses or skips noticed, and "values_array" wherever the load
// cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/mysql/UMysqlBulkLoadExecutor.h"
#include "convert/mysql/UMysqlWriter.h"
#include "convert/write/WriterFixture.h"
#include "parse/UConvertError.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

using test::Contains;
using test::NumberedRows;
using test::TCell;
using test::TRow;

// The MySQL writer held to "bulk", as if the server allowed it.
class TBulkWriter : public TMysqlWriter {
 protected:
  void ChooseExecutor() override { SetExecutorName("bulk"); }
};

// Sets the server's local_infile for as long as it lives.
class TServerLocalInfile {
 public:
  explicit TServerLocalInfile(bool on) {
    auto& server = testsupport::TestMariaDb::Shared();
    root_.Server = server.Host();
    root_.Port = server.Port();
    root_.Username = server.RootUser();
    root_.Password = server.RootPassword();
    root_.Open();
    root_.ExecSQL(std::string("SET GLOBAL local_infile = ") + (on ? "1" : "0"));
  }
  ~TServerLocalInfile() { root_.ExecSQL("SET GLOBAL local_infile = 1"); }
  TServerLocalInfile(const TServerLocalInfile&) = delete;
  TServerLocalInfile& operator=(const TServerLocalInfile&) = delete;

 private:
  data::TConnection root_{"MySQL"};
};

class MysqlBulkLoadTest : public test::WriterFixture {
 protected:
  void SetUp() override { OpenSide("Mysql"); }

  void UseBulkTable(const std::string& name, const std::string& definition,
                    const std::string& loadType = "Append") {
    UseTable(name, definition, loadType);
    writer_->SetWriteStrategy("bulk");
  }

  const TMysqlBulkLoadExecutor& Bulk() const {
    return dynamic_cast<const TMysqlBulkLoadExecutor&>(*writer_->Executor());
  }

  // The chunks of the last bulk run: loaded as they were, and sent again.
  std::pair<std::int64_t, std::int64_t> RunBulk(const std::vector<TRow>& rows) {
    writer_->BeforeWork();
    EXPECT_EQ(writer_->ExecutorName(), "bulk");
    for (const TRow& row : rows) WriteRow(row);
    // Finishing twice sends nothing more; the counts go with the strategy.
    writer_->Executor()->Finish();
    const std::pair<std::int64_t, std::int64_t> chunks{Bulk().LoadedChunks(), Bulk().ResentChunks()};
    writer_->AfterWork();
    return chunks;
  }
};

TEST_F(MysqlBulkLoadTest, RowsGoInChunksOfFiftyThousandEachCommittedOnItsOwn) {
  UseBulkTable("b_chunks", "(id int primary key, name varchar(20)) engine=InnoDB");
  const int rows = TMysqlBulkLoadExecutor::kChunkRows + 1;
  writer_->BeforeWork();
  ASSERT_EQ(writer_->Executor()->ClassName(), "TMysqlBulkLoadExecutor");
  for (const TRow& row : NumberedRows(1, rows)) WriteRow(row);
  // The first chunk is in, and committed: another connection sees it.
  EXPECT_EQ(*test::SelectRows(*test::OpenMysql(), "select count(*) from b_chunks")[0][0],
            std::to_string(TMysqlBulkLoadExecutor::kChunkRows));
  EXPECT_EQ(Bulk().LoadedChunks(), 1);
  writer_->AfterWork();
  EXPECT_EQ(Count("b_chunks"), std::to_string(rows));
  EXPECT_EQ(Select("select id, name from b_chunks where id in (1, " + std::to_string(rows) +
                   ") order by id"),
            (std::vector<TRow>{{"1", "name 1"},
                               {std::to_string(rows), "name " + std::to_string(rows)}}));
  EXPECT_TRUE(events_.Errors.empty());
  EXPECT_TRUE(events_.Notes.empty());
  EXPECT_FALSE(Connection().InTransaction());
}

// A connection lost before a chunk is committed: none of the chunk's rows
// is in the table, so each comes back as a failed row, once, and the step
// fails. Counted as written, they would be rows the table never held.
TEST_F(MysqlBulkLoadTest, AChunkOnALostConnectionComesBackAsFailedRows) {
  UseBulkTable("b_lost", "(id int primary key, name varchar(20)) engine=InnoDB");
  // Asked first: once a chunk has rows, its load holds the connection.
  const std::string id = *Select("select connection_id()")[0][0];
  writer_->BeforeWork();
  for (const TRow& row : NumberedRows(1, 20)) WriteRow(row);
  auto other = test::OpenMysql();
  other->ExecSQL("kill connection " + id);
  EXPECT_ANY_THROW(writer_->AfterWork());
  std::vector<std::int64_t> reported;
  for (const TRowError& error : events_.Errors) reported.push_back(error.RowIndex);
  std::vector<std::int64_t> all;
  for (std::int64_t row = 0; row < 20; ++row) all.push_back(row);
  EXPECT_EQ(reported, all);
  ASSERT_FALSE(events_.Errors.empty());
  EXPECT_TRUE(Contains(events_.Errors[0].Message,
                       "The connection failed, so the row was not written:\r\n"))
      << events_.Errors[0].Message;
  EXPECT_EQ(*test::SelectRows(*other, "select count(*) from b_lost")[0][0], "0");
}

// A run that ends by an exception mid-chunk never finishes the writer: the
// chunk's load, already running, is ended and rolled back, and the
// connection serves again.
TEST_F(MysqlBulkLoadTest, AChunkLeftUnfinishedIsRolledBack) {
  UseBulkTable("b_left", "(id int primary key, name varchar(20)) engine=InnoDB");
  writer_->BeforeWork();
  for (const TRow& row : NumberedRows(1, 20000)) WriteRow(row);
  writer_.reset();
  EXPECT_EQ(Select("select count(*) from b_left")[0][0], "0");
  EXPECT_TRUE(events_.Errors.empty());
}

// Texts that look like the load format's own marks arrive as they were.
TEST_F(MysqlBulkLoadTest, TextsAreEscapedForTheLoadFormat) {
  UseBulkTable("b_texts", "(id int primary key, t text, b blob) character set utf8mb4");
  const std::vector<std::string> texts = {
      "tab\there",     "line\nfeed",   "carriage\rreturn", "back\\slash", "\\N",
      "NULL",          "\\",           "ends with \\",     "",            "quote ' and \"",
      std::string("nul\0byte", 8),     "Grüße 日本語 😀", "\\t not a tab", "a\r\n\tb"};
  std::vector<TRow> rows;
  std::vector<TRow> expected;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The same bytes as binary data, in the hexadecimal digits readers hand on.
    std::string hex;
    for (unsigned char c : texts[i]) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      hex += kDigits[c >> 4];
      hex += kDigits[c & 15];
    }
    rows.push_back({std::to_string(i), texts[i], hex});
    expected.push_back({std::to_string(i), texts[i], hex});
  }
  rows.push_back({"99", std::nullopt, std::nullopt});
  expected.push_back({"99", std::nullopt, std::nullopt});
  const auto chunks = RunBulk(rows);
  EXPECT_EQ(chunks, (std::pair<std::int64_t, std::int64_t>{1, 0}));
  EXPECT_EQ(Select("select id, t, hex(b) from b_texts order by id"), expected);
  EXPECT_TRUE(events_.Errors.empty());
}

// Dates go through the same conversion expression as in "values_array";
// numbers, booleans and NULL texts follow the same rules.
TEST_F(MysqlBulkLoadTest, ValuesFollowTheRulesOfTheBatchPath) {
  UseBulkTable("b_values",
               "(id int primary key, d date, dt datetime(3), n decimal(20,4), f bit(1), y year, "
               "w bit(8), big bigint unsigned)");
  structure_->DateFormats.SetValue("d", "dd.mm.yyyy");
  MakeWriter();
  writer_->SetWriteStrategy("bulk");
  const auto chunks = RunBulk({
      {"1", "05.03.2020", "2020-03-05 14:07:09.003", "1234567890123456.1234", "1", "2020", "255",
       "18446744073709551615"},
      {"2", "31.12.9999", "", "-0.5", "False", "0", "0", "0"},
      {"3", "null", "1900-01-01", "(null)", "N/A", "00", "7", "NumberLong(9007199254740993)"},
  });
  EXPECT_EQ(chunks, (std::pair<std::int64_t, std::int64_t>{1, 0}));
  for (const TRowError& error : events_.Errors)
    ADD_FAILURE() << "row " << error.RowIndex << ": " << error.Message;
  EXPECT_EQ(Select("select id, cast(d as char), cast(dt as char), cast(n as char), f + 0, "
                   "cast(y as char), w + 0, cast(big as char) from b_values order by id"),
            (std::vector<TRow>{
                {"1", "2020-03-05", "2020-03-05 14:07:09.003", "1234567890123456.1234", "1",
                 "2020", "255", "18446744073709551615"},
                {"2", "9999-12-31", std::nullopt, "-0.5000", "0", "0000", "0", "0"},
                {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "0000", "7",
                 "9007199254740993"},
            }));
}

// The load takes a bad value or an existing key with only a warning: the
// chunk goes again through "values_array", which lands every other row.
TEST_F(MysqlBulkLoadTest, AChunkWithOneBadRowLandsAllOtherRowsAndOneBadRecord) {
  UseBulkTable("b_bad", "(id int primary key, name varchar(12))");
  std::vector<TRow> rows = NumberedRows(1, 1200);
  rows[700][1] = "much too long for the column";
  const auto chunks = RunBulk(rows);
  EXPECT_EQ(chunks, (std::pair<std::int64_t, std::int64_t>{0, 1}));
  EXPECT_EQ(Count("b_bad"), "1199");
  EXPECT_EQ(Select("select count(*) from b_bad where id = 701")[0][0], "0");
  ASSERT_EQ(events_.Errors.size(), 1u);
  EXPECT_EQ(events_.Errors[0].RowIndex, 700);
  EXPECT_EQ(events_.Errors[0].Values, (std::vector<std::string>{"701", "much too long for the column"}));
  EXPECT_TRUE(Contains(events_.Errors[0].Message, "Data too long")) << events_.Errors[0].Message;
  EXPECT_EQ(writer_->FailedRows(), 1);
  EXPECT_EQ(writer_->SkippedRows(), 0);
}

TEST_F(MysqlBulkLoadTest, RowsWhoseKeyExistsAreSkippedAndCounted) {
  UseBulkTable("b_dupes", "(id int primary key, name varchar(20))");
  Exec("insert into b_dupes values (2, 'kept')");
  const auto chunks = RunBulk({{"1", "one"}, {"2", "two"}, {"3", "three"}, {"3", "three again"}});
  EXPECT_EQ(chunks, (std::pair<std::int64_t, std::int64_t>{0, 1}));
  EXPECT_EQ(Select("select id, name from b_dupes order by id"),
            (std::vector<TRow>{{"1", "one"}, {"2", "kept"}, {"3", "three"}}));
  EXPECT_TRUE(events_.Errors.empty());
  EXPECT_EQ(writer_->SkippedRows(), 2);
  EXPECT_EQ(events_.Notes,
            (std::vector<std::string>{"2 rows were skipped: their keys already exist in `" +
                                      schema_ + "`.`b_dupes`"}));
}

TEST_F(MysqlBulkLoadTest, ReplaceEmptiesTheTableFirst) {
  UseBulkTable("b_replace", "(id int primary key, name varchar(20))", "Replace");
  Exec("insert into b_replace values (1, 'old'), (7, 'old')");
  const auto chunks = RunBulk(NumberedRows(1, 3));
  EXPECT_EQ(chunks, (std::pair<std::int64_t, std::int64_t>{1, 0}));
  EXPECT_EQ(Select("select id, name from b_replace order by id"),
            (std::vector<TRow>{{"1", "name 1"}, {"2", "name 2"}, {"3", "name 3"}}));
}

// A value that cannot be converted fails its own row at once, as in the
// batch path; nothing of it reaches the next row.
TEST_F(MysqlBulkLoadTest, AValueThatCannotBeConvertedFailsItsRowAtOnce) {
  UseBulkTable("b_convert", "(id int primary key, n int, name varchar(20))");
  writer_->BeforeWork();
  WriteRow({"1", "10", "one"});
  writer_->BeginRecord();
  writer_->SetValue(0, "2", false);
  EXPECT_THROW(writer_->SetValue(1, "not a number", false), EConvertError);
  WriteRow({"3", "30", "three"});
  writer_->AfterWork();
  EXPECT_EQ(Select("select id, n, name from b_convert order by id"),
            (std::vector<TRow>{{"1", "10", "one"}, {"3", "30", "three"}}));
}

// Where the load cannot be used, "values_array" writes the rows, and one
// note says why: the server refuses it (found before the run, or when the
// first chunk is sent), or the table could not roll a chunk back.
TEST_F(MysqlBulkLoadTest, WithoutLocalInfileOrRollbackValuesArrayWritesTheRows) {
  struct TFallBackCase {
    const char* Name;
    const char* Engine;
    bool ServerAllows;
    bool Forced;  // the writer skips its own checks, so the load itself is refused
    const char* Note;
  };
  const TFallBackCase cases[] = {
      {"server off", "InnoDB", false, false,
       "Write strategy bulk is not used for `%`.`b_fallback`: the server does not allow LOAD "
       "DATA LOCAL INFILE (local_infile is OFF); rows are written by values_array"},
      {"refused load", "InnoDB", false, true, "LOAD DATA LOCAL INFILE is refused ("},
      {"MyISAM", "MyISAM", true, false,
       "Write strategy bulk is not used for `%`.`b_fallback`: the table cannot roll back (engine "
       "MyISAM); rows are written by values_array"},
  };
  for (const TFallBackCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TServerLocalInfile localInfile(c.ServerAllows);
    UseTable("b_fallback", std::string("(id int primary key, name varchar(20)) engine=") + c.Engine);
    if (c.Forced) {
      writer_ = std::make_unique<TBulkWriter>();
      writer_->SetConnection(&Connection());
      writer_->SetTableStruct(structure_.get());
      writer_->SetWriteEvents(&events_);
    } else {
      writer_->SetWriteStrategy("bulk");
    }
    events_ = {};
    writer_->BeforeWork();
    EXPECT_EQ(writer_->ExecutorName(), c.Forced ? "bulk" : "values_array");
    for (const TRow& row : NumberedRows(1, 3)) WriteRow(row);
    if (c.Forced) {
      EXPECT_FALSE(Bulk().Refused()) << "found when the first chunk goes";
    }
    writer_->AfterWork();
    EXPECT_EQ(Count("b_fallback"), "3");
    EXPECT_TRUE(events_.Errors.empty());
    std::string note = c.Note;
    if (const std::size_t at = note.find('%'); at != std::string::npos) note.replace(at, 1, schema_);
    ASSERT_FALSE(events_.Notes.empty());
    EXPECT_TRUE(events_.Notes[0].starts_with(note)) << events_.Notes[0];
    // A table that cannot roll back is also written one row per statement,
    // which the writer says as well.
    EXPECT_EQ(events_.Notes.size(), std::string(c.Engine) == "MyISAM" ? 2u : 1u);
  }
}

// "bulk" and "values_array" write inserts: other load types keep the
// writer's own choice, said in a note; "one_by_one" serves every load type.
TEST_F(MysqlBulkLoadTest, TheStrategyAskedForIsFollowedWhereTheLoadTypeAllowsIt) {
  struct TStrategyCase {
    const char* Strategy;
    const char* LoadType;
    const char* Columns;
    const char* Executor;
    bool Noted;
  };
  const TStrategyCase cases[] = {
      {"auto", "Append", "(id int primary key, data longblob)", "one_by_one", false},
      {"bulk", "Append", "(id int primary key, data longblob)", "bulk", false},
      {"bulk", "Replace", "(id int primary key, name varchar(20))", "bulk", false},
      {"values_array", "Append", "(id int primary key, data longblob)", "values_array", false},
      {"one_by_one", "Append", "(id int primary key, name varchar(20))", "one_by_one", false},
      {"one_by_one", "Update", "(id int primary key, name varchar(20))", "one_by_one", false},
      {"bulk", "Update", "(id int primary key, name varchar(20))", "one_by_one", true},
      {"bulk", "Upsert", "(id int primary key, name varchar(20))", "one_by_one", true},
      {"values_array", "Upsert", "(id int primary key, name varchar(20))", "one_by_one", true},
  };
  for (const TStrategyCase& c : cases) {
    SCOPED_TRACE(std::string(c.Strategy) + " " + c.LoadType + " " + c.Columns);
    UseTable("b_choice", c.Columns, c.LoadType, "id");
    writer_->SetWriteStrategy(c.Strategy);
    events_ = {};
    writer_->BeforeWork();
    EXPECT_EQ(writer_->ExecutorName(), c.Executor);
    writer_->AfterWork();
    if (c.Noted) {
      ASSERT_EQ(events_.Notes.size(), 1u);
      EXPECT_EQ(events_.Notes[0], "Write strategy " + std::string(c.Strategy) +
                                      " is not used for `" + schema_ +
                                      "`.`b_choice`: it serves the load types Append and Replace "
                                      "only; rows are written by one_by_one");
    } else {
      EXPECT_TRUE(events_.Notes.empty());
    }
  }
}

TEST_F(MysqlBulkLoadTest, AnUnknownStrategyIsRefused) {
  UseTable("b_unknown", "(id int primary key)");
  EXPECT_THROW(writer_->SetWriteStrategy("fast"), std::invalid_argument);
  writer_->SetWriteStrategy(" BULK ");
  EXPECT_EQ(writer_->WriteStrategy(), "bulk");
  writer_->SetWriteStrategy("");
  EXPECT_EQ(writer_->WriteStrategy(), "auto");
}

}  // namespace
}  // namespace larkspan

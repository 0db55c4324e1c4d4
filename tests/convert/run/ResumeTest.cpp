#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "convert/read/UDBReader.h"
#include "convert/run/RunFixture.h"
#include "convert/run/UResumePoint.h"

// Resume: an Append item goes on after the largest key the destination
// holds, reading the source in key order; anything that cannot resume so
// fails before a row is written.
namespace larkspan::test {
namespace {

class ResumeTest : public RunTest {
 protected:
  // dbo.<name> (id int, a nvarchar(20), v nvarchar(20)) without a key, the
  // rows 1..count stored from the last to the first, so that only an
  // ORDER BY reads them in key order.
  void MakeReversedSource(const std::string& name, int count) {
    source_.Exec("if object_id('" + name + "') is not null drop table " + name);
    source_.Exec("create table " + name + " (id int not null, a nvarchar(20), v nvarchar(20))");
    std::string sql;
    for (int id = count; id >= 1; --id) {
      sql += std::string(sql.empty() ? "insert into " + name + " values " : ",") + "(" + std::to_string(id) +
             ", N'a" + std::to_string(id) + "', N'" + std::to_string(id) + "')";
    }
    source_.Exec(sql);
  }

  // The destination with `seq`, numbered by the server in the order the
  // rows arrive; the item writes id, a and v.
  void MakeOrderedDest(const std::string& name) {
    MakeDest(name, ", seq int not null auto_increment, unique key (seq)");
  }
  static void WriteIdAV(TConvertSession& session) {
    TDestOptions& dest = session.DestSetOptions().DestOptions();
    dest.ClearFields();
    for (const char* field : {"id", "a", "v"}) dest.AddField({field, "", "", false});
  }

  // The destination's rows 1..last as the copy writes them.
  void FillDest(const std::string& name, int first, int last, int step = 1) {
    std::string sql;
    for (int id = first; id <= last; id += step) {
      sql += std::string(sql.empty() ? "insert into " + name + " (id, a, v) values " : ",") + "(" +
             std::to_string(id) + ", 'a" + std::to_string(id) + "', " + std::to_string(id) + ")";
    }
    target_.Exec(sql);
  }

  // Whether the ids arrived in key order (seq follows id), and every row
  // holds the source's values.
  void ExpectInKeyOrderWithSourceValues(const std::string& name) {
    data::TQuery query(target_.Connection());
    query.SetSQL("select count(*) from " + name + " x join " + name +
                 " y on x.id < y.id and x.seq > y.seq");
    query.Open();
    EXPECT_EQ(query.Field(0).AsLargeInt(), 0) << "rows written out of key order";
    query.SetSQL("select count(*) from " + name + " where a <> concat('a', id) or v <> id");
    query.Open();
    EXPECT_EQ(query.Field(0).AsLargeInt(), 0);
  }

  std::unique_ptr<TConvertSessionExecutor> Run(TConvertSession& session, RecordingOutputer& outputer) {
    session.MiscOptions().Resume = true;
    auto executor = NewExecutor();
    executor->SetSession(&session);
    executor->SetOutputer(&outputer);
    EXPECT_TRUE(executor->Execute()) << outputer.Text();
    return executor;
  }
};

// Each refusal fails the item before anything happens to the destination:
// its three rows stay as they were (Replace would have emptied it, Update
// and Upsert changed them).
TEST_F(ResumeTest, AnItemThatCannotResumeFailsBeforeTouchingTheDestination) {
  MakeSource("resume_refused", 20);
  const std::string needsKey = "Resume needs a one-column integer primary key in the destination table `resume_refused_dest`";
  const struct {
    const char* name;
    std::string loadType;
    std::string destColumns;  // empty: the fixture's table
    std::function<void(TConvertSession&)> change;
    std::string message;
  } cases[] = {
      {"Replace", kLoadTypeReplace, "", {}, "Resume needs an Append load type; this item is Replace."},
      {"Update", kLoadTypeUpdate, "", {}, "Resume needs an Append load type; this item is Update."},
      {"Upsert", kLoadTypeUpsert, "", {}, "Resume needs an Append load type; this item is Upsert."},
      {"Struct Only", kLoadTypeStructOnly, "", {}, "Resume needs an Append load type; this item is Struct Only."},
      {"no key", kLoadTypeAppend, "id int, a varchar(20), v int", {}, needsKey + "; it has no primary key."},
      {"composite key", kLoadTypeAppend, "id int, a varchar(20), v int, primary key (id, a)", {},
       needsKey + "; its primary key has 2 columns."},
      {"text key", kLoadTypeAppend, "id varchar(20) primary key, a varchar(20), v int", {},
       needsKey + "; its key `id` is varchar(20)."},
      {"key not mapped", kLoadTypeAppend, "", [](TConvertSession& session) {
         auto& source = dynamic_cast<TTableSourceOptions&>(session.SourceSetOptions().SourceOptions());
         source.MapColumns = true;
         source.ClearSelectedColumns();
         source.AddSelectedColumn(1, "a");
         source.AddSelectedColumn(2, "v");
         TDestOptions& dest = session.DestSetOptions().DestOptions();
         dest.ClearFields();
         dest.AddField({"a", "", "", false});
         dest.AddField({"v", "", "", false});
       },
       "Resume needs the key `id` of the destination table `resume_refused_dest` written from a source column; "
       "the field map leaves it out."},
      {"SQL file", kLoadTypeAppend, "", [this](TConvertSession& session) {
         dynamic_cast<TTableDestOptions&>(session.DestSetOptions().DestOptions()).TableOptions().SqlFileName =
             folders_.Root() + "/resume.sql";
       },
       "Resume needs a destination table; this item writes the SQL file \"" + folders_.Root() + "/resume.sql\"."},
      {"row window", kLoadTypeAppend, "", [](TConvertSession& session) {
         session.RowsSelectOptions().RowsType = "Part";
         session.RowsSelectOptions().RowsToSkip = 2;
         session.RowsSelectOptions().RowsToLoad = 5;
       },
       "Resume reads every source row above the destination's largest key; it cannot be combined with a row "
       "window (rows to skip or to load)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target_.Exec("drop table if exists resume_refused_dest");
    if (c.destColumns.empty()) {
      MakeDest("resume_refused_dest");
    } else {
      target_.Exec("create table resume_refused_dest (" + c.destColumns + ")");
    }
    target_.Exec("insert into resume_refused_dest (id, a, v) values (1, 'old', 0), (5, 'old', 0), (7, 'old', 0)");
    auto session = TableSession("resume_refused", "resume_refused_dest", c.loadType);
    if (c.loadType == kLoadTypeUpdate || c.loadType == kLoadTypeUpsert) {
      dynamic_cast<TTableDestOptions&>(session->DestSetOptions().DestOptions()).TableOptions().UpdateKey = "id";
    }
    if (c.change) c.change(*session);
    RecordingOutputer outputer;
    auto executor = Run(*session, outputer);
    EXPECT_TRUE(outputer.Has(c.message)) << outputer.Text();
    EXPECT_TRUE(outputer.Has("Convert Failed")) << outputer.Text();
    EXPECT_FALSE(outputer.HasStarting("Resumed")) << outputer.Text();
    EXPECT_EQ(executor->Outcome(), TRunOutcome::ItemFailed);
    EXPECT_EQ(executor->RowCounts().Read, 0);
    data::TQuery query(target_.Connection());
    query.SetSQL("select count(*), sum(a = 'old' and v = 0) from resume_refused_dest");
    query.Open();
    EXPECT_EQ(query.Field(0).AsLargeInt(), 3);
    EXPECT_EQ(query.Field(1).AsLargeInt(), 3);
  }
  EXPECT_FALSE(std::filesystem::exists(folders_.Root() + "/resume.sql"));
}

// Many sources into one table: every item fails on its own, and nothing
// reaches the table.
TEST_F(ResumeTest, ManySourcesIntoOneTableCannotResume) {
  MakeSource("resume_many_1", 5);
  MakeSource("resume_many_2", 5);
  source_.Exec("update resume_many_2 set id = id + 10");
  MakeDest("resume_many_dest");
  auto session = SetSession({"resume_many_1", "resume_many_2"}, "resume_many_dest", kLoadTypeAppend);
  auto executor = Run(*session, outputer_);
  const std::string message =
      "Resume needs one source per destination table; this session writes several sources into one table.";
  int refusals = 0;
  for (const std::string& line : outputer_.Lines) refusals += line == message;
  EXPECT_EQ(refusals, 2) << outputer_.Text();
  EXPECT_EQ(executor->Outcome(), TRunOutcome::ItemFailed);
  EXPECT_TRUE(DestIds("resume_many_dest").empty());
}

// The destination holds the keys up to 40 (from an earlier, stopped run):
// only the rows above 40 are read and counted, in key order, and the
// source's reader is whole again after the run.
TEST_F(ResumeTest, AResumedRunCopiesTheRowsAboveTheLargestKeyAndCountsOnlyThose) {
  MakeReversedSource("resume_part", 100);
  MakeOrderedDest("resume_part_dest");
  FillDest("resume_part_dest", 1, 40);
  auto session = TableSession("resume_part", "resume_part_dest");
  WriteIdAV(*session);
  auto executor = Run(*session, outputer_);

  EXPECT_EQ(executor->Outcome(), TRunOutcome::Success) << outputer_.Text();
  EXPECT_TRUE(outputer_.Has("Resumed after key 40")) << outputer_.Text();
  EXPECT_EQ(DestIds("resume_part_dest"), Range(1, 100)) << "no duplicate, no gap";
  ExpectInKeyOrderWithSourceValues("resume_part_dest");
  EXPECT_EQ(outputer_.StartTotals, std::vector<std::int64_t>{60});
  EXPECT_EQ(executor->Converter().Status().ConvertedRows, 60);
  EXPECT_EQ(executor->RowCounts().Read, 60);
  EXPECT_EQ(executor->RowCounts().Written, 60);
  EXPECT_TRUE(outputer_.Has("Total Convert Records: 60")) << outputer_.Text();

  auto& source = dynamic_cast<TTableSourceOptions&>(session->SourceSetOptions().SourceOptions());
  const std::string& sql = dynamic_cast<TDBReader&>(source.DataReader()).SQL;
  std::string whole;
  source.GetSelectSQL(whole);
  EXPECT_EQ(sql, whole) << "only the run's reader is narrowed";

  // Nothing left: a second resume reads no row.
  RecordingOutputer again;
  auto second = Run(*session, again);
  EXPECT_TRUE(again.Has("Resumed after key 100")) << again.Text();
  EXPECT_EQ(second->RowCounts().Read, 0);
  EXPECT_EQ(second->Outcome(), TRunOutcome::Success) << again.Text();
  EXPECT_EQ(DestIds("resume_part_dest"), Range(1, 100));
}

// An empty destination, and one the run creates, are copied whole, in key
// order, which is what lets a later resume leave no gap.
TEST_F(ResumeTest, AnEmptyOrCreatedDestinationIsCopiedFromTheFirstKeyInKeyOrder) {
  MakeReversedSource("resume_empty", 50);
  MakeOrderedDest("resume_empty_dest");
  auto session = TableSession("resume_empty", "resume_empty_dest");
  WriteIdAV(*session);
  auto executor = Run(*session, outputer_);
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Success) << outputer_.Text();
  EXPECT_TRUE(outputer_.Has("Resumed: the destination is empty, copying from the first key")) << outputer_.Text();
  EXPECT_EQ(DestIds("resume_empty_dest"), Range(1, 50));
  ExpectInKeyOrderWithSourceValues("resume_empty_dest");
  EXPECT_EQ(outputer_.StartTotals, std::vector<std::int64_t>{50});

  source_.Exec("if object_id('resume_created') is not null drop table resume_created");
  source_.Exec("create table resume_created (id int not null primary key, a nvarchar(20))");
  source_.Exec("insert into resume_created values (3, N'c'), (1, N'a'), (2, N'b')");
  MakeDest("resume_created_copy");
  auto created = TableSession("resume_created", "resume_created_copy");
  target_.Exec("drop table resume_created_copy");
  created->DestSetOptions().DestOptions().ClearFields();
  RecordingOutputer outputer;
  auto second = Run(*created, outputer);
  EXPECT_EQ(second->Outcome(), TRunOutcome::Success) << outputer.Text();
  EXPECT_TRUE(outputer.Has("Resumed: the destination is empty, copying from the first key")) << outputer.Text();
  EXPECT_EQ(DestIds("resume_created_copy"), Range(1, 3));
}

// A query is narrowed as a derived table; one with its own ORDER BY, or
// with several statements, cannot be, and fails before a row is written.
TEST_F(ResumeTest, AQuerySourceResumesAsADerivedTableUnlessItIsOrdered) {
  MakeReversedSource("resume_query", 100);
  const struct {
    const char* name;
    std::string sql;
    std::string refusal;  // empty: resumes
  } cases[] = {
      {"query", "select id, a, v from resume_query where id % 2 = 0;", ""},
      {"ordered query", "select id, a, v from resume_query where id % 2 = 0 order by v",
       "Resume reads the query's rows in key order and cannot keep the query's own ORDER BY; remove it from the "
       "query."},
      {"script", "select 1 as x; select id, a, v from resume_query where id % 2 = 0",
       "Resume reads the query's rows in key order, which needs a single statement; this query holds several."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeOrderedDest("resume_query_dest");
    FillDest("resume_query_dest", 2, 40, 2);
    auto session = QuerySession(c.sql, "resume_query_dest");
    WriteIdAV(*session);
    RecordingOutputer outputer;
    auto executor = Run(*session, outputer);
    if (c.refusal.empty()) {
      EXPECT_EQ(executor->Outcome(), TRunOutcome::Success) << outputer.Text();
      EXPECT_TRUE(outputer.Has("Resumed after key 40")) << outputer.Text();
      EXPECT_EQ(outputer.StartTotals, std::vector<std::int64_t>{30});
      std::vector<int> evens;
      for (int id = 2; id <= 100; id += 2) evens.push_back(id);
      EXPECT_EQ(DestIds("resume_query_dest"), evens);
      ExpectInKeyOrderWithSourceValues("resume_query_dest");
    } else {
      EXPECT_EQ(executor->Outcome(), TRunOutcome::ItemFailed);
      EXPECT_TRUE(outputer.Has(c.refusal)) << outputer.Text();
      EXPECT_EQ(DestIds("resume_query_dest").size(), 20u);
    }
  }
}

TEST(ResumeKeyLiteral, OnlyIntegersOfSixtyFourBitsPass) {
  const struct {
    const char* text;
    const char* literal;  // nullptr: refused
  } cases[] = {
      {"12345", "12345"},
      {"-42", "-42"},
      {" 7 ", "7"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", nullptr},
      {"-9223372036854775809", nullptr},
      {"", nullptr},
      {"1.5", nullptr},
      {"1 or 1=1", nullptr},
      {"0x10", nullptr},
      {"+3", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.literal) {
      EXPECT_EQ(CheckedIntegerLiteral(c.text), c.literal);
    } else {
      EXPECT_THROW(CheckedIntegerLiteral(c.text), std::runtime_error);
    }
  }
}

}  // namespace
}  // namespace larkspan::test

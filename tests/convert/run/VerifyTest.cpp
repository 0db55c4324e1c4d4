#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/run/RunFixture.h"
#include "convert/verify/UItemVerifier.h"
#include "convert/verify/UVerifyFile.h"
#include "convert/verify/UVerifyValueRules.h"

namespace larkspan::test {
namespace {

// Numbers at a column's scale and date-times at a column's precision, as the
// destination stores them.
TEST(VerifyValueRulesTest, NumbersAndDateTimesTakeTheDestinationsForm) {
  const struct {
    std::string text;
    int scale;
    std::optional<std::string> form;
  } numbers[] = {
      {"12.5", 2, "12.50"},
      {"12.50000", 2, "12.50"},
      {"-0.004", 2, "0.00"},
      {"1.005", 2, "1.01"},
      {"-1.005", 2, "-1.01"},
      {"1.5e3", 0, "1500"},
      {"9.995", 2, "10.00"},
      {"007", 0, "7"},
      {"+3", 1, "3.0"},
      {"2.5E-1", 3, "0.250"},
      {"abc", 2, std::nullopt},
      {"1e", 0, std::nullopt},
      {"12345678901234567890123", 0, "12345678901234567890123"},
  };
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TVerifyValueRules::DecimalAtScale(c.text, c.scale), c.form);
  }
  const struct {
    std::string text;
    char kind;
    int digits;
    TFractionRule rule;
    std::optional<std::string> form;
  } dates[] = {
      {"2024-01-02 03:04:05.123", 'S', 0, TFractionRule::Truncate, "2024-01-02 03:04:05"},
      {"2024-01-02 03:04:05.623", 'S', 0, TFractionRule::Round, "2024-01-02 03:04:06"},
      {"2024-12-31 23:59:59.9999999", 'S', 3, TFractionRule::Round, "2025-01-01 00:00:00.000"},
      {"2024-02-29T10:00:00", 'S', 3, TFractionRule::Round, "2024-02-29 10:00:00.000"},
      {"2024-01-02", 'S', 0, TFractionRule::Round, "2024-01-02 00:00:00"},
      {"2024-01-02 13:14:15", 'D', 0, TFractionRule::Round, "2024-01-02"},
      {"13:14:15.1234567", 'T', 2, TFractionRule::Truncate, "13:14:15.12"},
      {"2024-01-02 03:04:05 +01:00", 'S', 0, TFractionRule::Round, std::nullopt},
      {"02/01/2024", 'S', 0, TFractionRule::Round, std::nullopt},
  };
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TVerifyValueRules::DateTimeAtPrecision(c.text, c.kind, c.digits, c.rule), c.form);
  }
}

TEST(VerifyFileTest, TheFileIsNamedBesideTheBadFile) {
  EXPECT_EQ(TVerifyFile::NameBeside("/h/Documents/Larkspan/dbo.orders_bad.csv"),
            "/h/Documents/Larkspan/dbo.orders_verify.csv");
}

class VerifyTest : public RunTest {
 protected:
  std::string VerifyFile(const std::string& table) const {
    return folders_.Root() + "/Documents/Larkspan/dbo." + table + "_verify.csv";
  }

  // Runs the session with Verify on.
  std::unique_ptr<TConvertSessionExecutor> RunVerified(TConvertSession& session,
                                                       RecordingOutputer& outputer) {
    session.MiscOptions().Verify = true;
    auto executor = NewExecutor();
    executor->SetSession(&session);
    executor->SetOutputer(&outputer);
    EXPECT_TRUE(executor->Execute()) << outputer.Text();
    return executor;
  }
};

// A clean copy verifies without a difference: by key where the key is an
// integer, by count and digest otherwise, and documented conversions (null
// texts, zero dates, numbers at the destination's scale, date-times at its
// precision, CHAR padding, bytes, booleans, non-ASCII text) are no
// difference.
TEST_F(VerifyTest, ACleanCopyVerifiesWithoutDifference) {
  const struct {
    std::string name;
    std::string sourceColumns;
    std::string rows;
    std::string destColumns;
    std::string line;
    // The date format of the destination field "d", when not detected.
    std::string dateFormat;
  } cases[] = {
      {"verify_int",
       "id int primary key, t nvarchar(20), n nvarchar(10), d datetime, z nvarchar(30), "
       "m decimal(10,2), c nchar(5), b varbinary(8), f bit, x float, e datetime2(7)",
       "(1, N'Grüße ✓', N'12', '2024-01-02 03:04:05.123', N'2020-05-06 07:08:09', 12.5, N'ab', "
       "0x00FF10, 1, 0.1, '2024-03-04 05:06:07.1234567'),"
       "(2, N'(null)', N'null', '2024-06-30 23:59:59.997', N'1900-01-01', -0.25, N'', 0x, 0, "
       "1e300, '2024-03-04 05:06:07.9999999'),"
       "(3, NULL, N'N/A', NULL, N'0000-00-00 00:00:00.0', NULL, NULL, NULL, NULL, NULL, NULL),"
       "(4, N'null', N'--', '1999-12-31', N'', 0, N'x y', 0xABCDEF, 1, -2.5e-7, '2000-01-01')",
       "id int primary key, t varchar(20), n int, d datetime, z datetime, m decimal(12,4), "
       "c char(5), b varbinary(8), f tinyint(1), x double, e datetime(3)",
       "Verified 4 rows: 0 missing, 0 different, 0 only in the destination", ""},
      {"verify_text", "code nvarchar(10) primary key, v int", "(N'b', 2), (N'a', 1), (N'é', 3)",
       "code varchar(10) primary key, v int",
       "Verified 3 rows, compared by count and digest: no difference", ""},
      {"verify_nokey", "v int, w nvarchar(10)", "(1, N'x'), (1, N'x'), (2, NULL)",
       "v int, w varchar(10)", "Verified 3 rows, compared by count and digest: no difference", ""},
      {"verify_format", "id int primary key, d nvarchar(20)",
       "(1, N'05.03.2020'), (2, N'31.12.1999'), (3, N'null')", "id int primary key, d date",
       "Verified 3 rows: 0 missing, 0 different, 0 only in the destination", "dd.mm.yyyy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    source_.Exec("if object_id('" + c.name + "') is not null drop table " + c.name);
    source_.Exec("create table " + c.name + " (" + c.sourceColumns + ")");
    source_.Exec("insert into " + c.name + " values " + c.rows);
    target_.Exec("drop table if exists " + c.name + "_dest");
    target_.Exec("create table " + c.name + "_dest (" + c.destColumns + ")");
    auto session = TableSession(c.name, c.name + "_dest", kLoadTypeReplace);
    if (!c.dateFormat.empty()) {
      TDestOptions& dest = session->DestSetOptions().DestOptions();
      const TStringList names = dest.FieldNames();
      dest.ClearFields();
      for (std::size_t f = 0; f < names.Count(); ++f)
        dest.AddField({names[f], names[f] == "d" ? c.dateFormat : "", "", false});
    }
    // Date-times read as the reader's text (the program's way) or as the
    // client library gives them.
    const bool readAsText = TConvertGlobalStore::ReadDateTimeAsText();
    for (bool asText : {false, true}) {
      SCOPED_TRACE(asText);
      TConvertGlobalStore::SetReadDateTimeAsText(asText);
      RecordingOutputer outputer;
      auto executor = RunVerified(*session, outputer);
      std::string differences;
      for (const std::string& line : FileLines(VerifyFile(c.name))) differences += line + "\n";
      EXPECT_TRUE(outputer.Has(c.line)) << outputer.Text() << differences;
      EXPECT_EQ(executor->Outcome(), TRunOutcome::Success);
      EXPECT_FALSE(std::filesystem::exists(VerifyFile(c.name)));
    }
    TConvertGlobalStore::SetReadDateTimeAsText(readAsText);
  }
}

// After the copy a row is deleted, one changed and one added in the
// destination: each is found and named by its key, in the output and in
// the verification file; an Append does not count the added row.
TEST_F(VerifyTest, ADeletedAChangedAndAnAddedRowAreEachFound) {
  MakeSource("verify_diff", 6);
  const struct {
    std::string loadType;
    std::string keyType;
    std::vector<std::string> lines;
    std::vector<std::string> fileLines;
  } cases[] = {
      {kLoadTypeReplace,
       "int primary key",
       {"Verified 6 rows: 1 missing, 1 different, 1 only in the destination", "Missing keys: 3",
        "Different keys: 5", "Keys only in the destination: 1001"},
       {"\xEF\xBB\xBF"
        "Kind,Key,Column,Source value,Destination value",
        "missing,3,,,", "different,5,a,a5,changed", "only in destination,1001,,,"}},
      {kLoadTypeAppend,
       "int primary key",
       {"Verified 6 rows: 1 missing, 1 different", "Missing keys: 3", "Different keys: 5"},
       {"\xEF\xBB\xBF"
        "Kind,Key,Column,Source value,Destination value",
        "missing,3,,,", "different,5,a,a5,changed"}},
      {kLoadTypeReplace,
       "int",
       {"Verified 6 rows, compared by count and digest: the destination holds as many rows, but "
        "their values "
        "differ"},
       {"\xEF\xBB\xBF"
        "Kind,Key,Column,Source value,Destination value",
        "count and digest,,,6 rows,6 rows"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadType + " " + c.keyType);
    target_.Exec("drop table if exists verify_diff_dest");
    target_.Exec("create table verify_diff_dest (id " + c.keyType + ", a varchar(20), v int)");
    auto session = TableSession("verify_diff", "verify_diff_dest", c.loadType);
    RecordingOutputer outputer;
    auto executor = RunVerified(*session, outputer);
    ASSERT_EQ(executor->Outcome(), TRunOutcome::Success) << outputer.Text();

    target_.Exec("delete from verify_diff_dest where id = 3");
    target_.Exec("update verify_diff_dest set a = 'changed' where id = 5");
    target_.Exec("insert into verify_diff_dest values (1001, 'a1001', 1001)");
    TConvertItem& item = executor->ConvertItem();
    TVerifyItem verified{item.SourceOptions, item.DestOptions, item.RowsSelectOptions,
                         item.DataWriter()};
    TItemVerifier verifier(verified);
    const TVerifyReport report = verifier.Run();
    EXPECT_EQ(report.Lines(), c.lines);
    EXPECT_TRUE(report.Failed());
    EXPECT_EQ(verifier.FileName(), VerifyFile("verify_diff"));
    EXPECT_EQ(FileLines(VerifyFile("verify_diff")), c.fileLines);
  }
}

// A difference the server makes while the row loop writes (here a trigger
// changes a value) makes the item "Partly" and the run's outcome the verify
// one; a verification that cannot be done fails the item the same way.
TEST_F(VerifyTest, ADifferenceMakesTheItemPartlyAndTheRunNotWhole) {
  MakeSource("verify_run", 4);
  MakeDest("verify_run_dest");
  target_.Exec(
      "create trigger verify_run_change before insert on verify_run_dest for each row "
      "begin if new.id = 2 then set new.v = 20; end if; end");
  auto session = TableSession("verify_run", "verify_run_dest", kLoadTypeReplace);
  RecordingOutputer outputer;
  auto executor = RunVerified(*session, outputer);
  EXPECT_TRUE(outputer.Has("Verified 4 rows: 0 missing, 1 different, 0 only in the destination"))
      << outputer.Text();
  EXPECT_TRUE(outputer.Has("Different keys: 2")) << outputer.Text();
  EXPECT_TRUE(outputer.Has("Please see the verification file: " + VerifyFile("verify_run") + "."));
  EXPECT_EQ(executor->Outcome(), TRunOutcome::VerifyFailed);
  EXPECT_EQ(FileLines(VerifyFile("verify_run")).at(1), "different,2,v,2,20");

  // Rows rejected into the bad-records file are missing, and said so.
  MakeSource("verify_bad", 5,
             [](int id) { return id == 4 ? std::string("x") : std::to_string(id); });
  MakeDest("verify_bad_dest");
  auto bad = TableSession("verify_bad", "verify_bad_dest", kLoadTypeReplace);
  RecordingOutputer badOutput;
  auto badRun = RunVerified(*bad, badOutput);
  EXPECT_TRUE(
      badOutput.Has("Verified 5 rows: 1 missing (1 rejected into the bad-records file), 0 "
                    "different, 0 only in the destination"))
      << badOutput.Text();
  EXPECT_TRUE(badOutput.Has("Missing keys: 4")) << badOutput.Text();
  EXPECT_EQ(badRun->Outcome(), TRunOutcome::RowsRejected);
}

// Many sources into one table: a source is read back once the table's
// writer is closed, each against its own rows (rows of the other sources
// there are no difference); a row lost from an earlier source is found.
TEST_F(VerifyTest, ManySourcesIntoOneTableVerifyEachSourceOnceTheWriterIsClosed) {
  MakeSource("verify_many_a", 3);
  source_.Exec("if object_id('verify_many_b') is not null drop table verify_many_b");
  source_.Exec("create table verify_many_b (id int, a nvarchar(20), v nvarchar(20))");
  source_.Exec("insert into verify_many_b values (11, N'b11', N'11'), (12, N'b12', N'12')");
  MakeDest("verify_many_dest");
  auto session =
      SetSession({"verify_many_a", "verify_many_b"}, "verify_many_dest", kLoadTypeReplace);
  RecordingOutputer outputer;
  auto executor = RunVerified(*session, outputer);
  EXPECT_TRUE(outputer.Has("Verify: this source is read back when the table's writer is closed"))
      << outputer.Text();
  EXPECT_TRUE(outputer.Has("Verified 2 rows: 0 missing, 0 different")) << outputer.Text();
  EXPECT_TRUE(outputer.Has("Verify of DB: larkspan_test, Table: dbo.verify_many_a:")) << outputer.Text();
  EXPECT_TRUE(outputer.Has("Verified 3 rows: 0 missing, 0 different")) << outputer.Text();
  EXPECT_EQ(executor->Outcome(), TRunOutcome::Success) << outputer.Text();
  EXPECT_EQ(DestIds("verify_many_dest"), (std::vector<int>{1, 2, 3, 11, 12}));

  // A row of the first source the table refused is missing under that
  // source's name, with the rejected count of its own item.
  MakeSource("verify_many_a", 3, [](int id) { return id == 2 ? std::string("x") : std::to_string(id); });
  RecordingOutputer refused;
  auto refusedRun = RunVerified(*session, refused);
  EXPECT_TRUE(refused.Has("Verified 3 rows: 1 missing (1 rejected into the bad-records file), 0 different"))
      << refused.Text();
  EXPECT_TRUE(refused.Has("Missing keys: 2")) << refused.Text();
  EXPECT_EQ(refusedRun->Outcome(), TRunOutcome::RowsRejected);
  EXPECT_EQ(DestIds("verify_many_dest"), (std::vector<int>{1, 3, 11, 12}));
}

}  // namespace
}  // namespace larkspan::test

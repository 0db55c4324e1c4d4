// The bad-records file of a run, fed by a MySQL reader over a real table:
// what a kept row looks like, when the file is made, kept aside or removed,
// where it goes when its folder cannot be written, and how a failure to
// write it reaches the run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "convert/mysql/UMysqlReader.h"
#include "convert/read/UFilterDataReader.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/write/SqlCreatorFixture.h"
#include "convert/write/UBadFileCreator.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

const std::string kBom = "\xEF\xBB\xBF";

// Error-level lines of the "Global" logger while a test runs.
class ErrorLog : public TMemoryLogAppender {
 public:
  ErrorLog() { TLog::GetGlobalLogger().AddAppender(this); }
  ~ErrorLog() override { TLog::GetGlobalLogger().RemoveAppender(this); }
  // Messages logged at error level.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : Lines) {
      const std::size_t tag = line.find("[error]\t");
      if (tag != std::string::npos) errors.push_back(line.substr(tag + 8));
    }
    return errors;
  }
};

// The reader, with the bad-file name another kind of source would give
// (a file beside its input, say).
class ElsewhereReader : public TFilterDataReader {
 public:
  LARKSPAN_CLASS_NAME(ElsewhereReader)
  ElsewhereReader(TDataReader& inner, std::string badFileName)
      : TFilterDataReader(inner), badFileName_(std::move(badFileName)) {}
  void GetBadFileName(std::string& text) const override { text = badFileName_; }

 private:
  std::string badFileName_;
};

class BadFileCreatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterKindClasses();
    TConvertGlobalStore::SetReadDateTimeAsText(true);
    auto connection = test::OpenMysql();
    connection->ExecSQL("drop table if exists bad_rows");
    connection->ExecSQL(
        "create table bad_rows (id int primary key, name varchar(40), note text, code varbinary(4))");
    connection->ExecSQL(
        "insert into bad_rows values (1, 'say \"hi\"\r\nthere', '', X'0AFF'), "
        "(2, NULL, 'Ünï 😀', NULL), (3, 'a,b', 'null', X'')");
  }

  void SetUp() override {
    connection_ = test::OpenMysql();
    reader_.SetConnection(connection_.get());
    reader_.SourceKind = "Table";
    reader_.Schema = testsupport::TestMariaDb::Shared().Database();
    reader_.Table = "bad_rows";
    reader_.SQL = "select * from bad_rows order by id";
    reader_.Open();
  }

  std::string BadFileFolder() const { return folders_.Root() + "/Documents/Larkspan/"; }
  std::string DefaultBadFile() const {
    return BadFileFolder() + testsupport::TestMariaDb::Shared().Database() + ".bad_rows_bad.csv";
  }

  // One run over the reader's rows, keeping those whose id is listed.
  void RunKeeping(TBadFileCreator& creator, TDataReader& reader, const std::vector<int>& ids) {
    creator.InitBadFile(reader);
    creator.StartCreate();
    std::string id;
    for (; reader.HasNext(); reader.Next()) {
      reader.GetRawValue(0, id);
      for (int kept : ids)
        if (id == std::to_string(kept)) saved_.push_back(creator.AddBadRecord());
    }
    creator.EndCreate();
  }

  test::IsolatedUserFolders folders_;
  std::unique_ptr<data::TConnection> connection_;
  TMysqlReader reader_;
  std::vector<bool> saved_;
};

// Every column of a kept row, in source order: quoted, quotes doubled, CR
// a blank, LF gone; NULL an empty field without quotes, an empty text "".
TEST_F(BadFileCreatorTest, KeptRowsAreQuotedLinesOfAUtf8FileWithBom) {
  TBadFileCreator creator;
  RunKeeping(creator, reader_, {1, 2, 3});
  EXPECT_EQ(saved_, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(creator.BadFileName(), DefaultBadFile());
  EXPECT_TRUE(creator.HasBadRecords());
  EXPECT_FALSE(creator.HasFailed());
  EXPECT_EQ(creator.ColumnCount(), 4);
  EXPECT_EQ(creator.Writer().GetWriteFieldNames(), (TStringList{"id", "name", "note", "code"}));
  EXPECT_EQ(ReadBytes(DefaultBadFile()), kBom +
                                             "\"1\",\"say \"\"hi\"\" there\",\"\",\"0AFF\"\r\n"
                                             "\"2\",,\"Ünï 😀\",\r\n"
                                             "\"3\",\"a,b\",\"null\",\"\"\r\n");
  EXPECT_EQ(fs::status(DefaultBadFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(BadFileCreatorTest, ARowAWriterRefusedLaterIsKeptFromItsValues) {
  TBadFileCreator creator;
  creator.InitBadFile(reader_);
  creator.StartCreate();
  EXPECT_TRUE(creator.AddBadRecord({"7", "", "x\ny", "00"}, {false, true, false, false}));
  creator.EndCreate();
  EXPECT_EQ(ReadBytes(DefaultBadFile()), kBom + "\"7\",,\"xy\",\"00\"\r\n");
}

// A run without bad rows leaves no file (and removes the last run's); a
// run with bad rows keeps the last run's file as ".bak".
TEST_F(BadFileCreatorTest, TheFileFollowsTheRuns) {
  struct TRunCase {
    std::vector<int> Kept;
    bool FileAfter;
    std::string BackupAfter;  // "" when there is none
  };
  const std::string first = kBom + "\"3\",\"a,b\",\"null\",\"\"\r\n";
  const TRunCase runs[] = {
      {{3}, true, ""},
      {{}, false, ""},
      {{3}, true, ""},
      {{1}, true, first},
      {{}, false, first},
  };
  TBadFileCreator creator;
  for (std::size_t run = 0; run < std::size(runs); ++run) {
    reader_.Close();
    reader_.Open();
    RunKeeping(creator, reader_, runs[run].Kept);
    EXPECT_EQ(fs::exists(DefaultBadFile()), runs[run].FileAfter) << "run " << run;
    EXPECT_EQ(creator.HasBadRecords(), runs[run].FileAfter) << "run " << run;
    const std::string backup = DefaultBadFile() + ".bak";
    EXPECT_EQ(fs::exists(backup) ? ReadBytes(backup) : "", runs[run].BackupAfter) << "run " << run;
  }
}

TEST_F(BadFileCreatorTest, TablesOfOneNameInTwoSchemasKeepTheirRowsApart) {
  TMysqlReader other;
  other.Schema = "other";
  other.Table = reader_.Table;
  TBadFileCreator mine;
  TBadFileCreator theirs;
  mine.InitBadFile(reader_);
  theirs.InitBadFile(other);
  EXPECT_NE(mine.BadFileName(), theirs.BadFileName());
  EXPECT_EQ(theirs.BadFileName(), BadFileFolder() + "other.bad_rows_bad.csv");
  // A name from data keeps what it holds, inside the folder.
  other.Schema.clear();
  other.Table = "../x#yyyy#";
  theirs.InitBadFile(other);
  theirs.StartCreate();
  EXPECT_TRUE(theirs.AddBadRecord({"1"}, {false}));
  theirs.EndCreate();
  EXPECT_TRUE(fs::is_regular_file(BadFileFolder() + "___x#yyyy#_bad.csv"));
}

TEST_F(BadFileCreatorTest, AFolderThatCannotBeWrittenFallsBackToTheDocumentsFolder) {
  test::TempFolder elsewhere;
  WriteBytes(elsewhere.File("plain"), "a file, not a folder");
  ElsewhereReader reader(reader_, elsewhere.File("plain/sub/input_bad.csv"));
  TBadFileCreator creator;
  RunKeeping(creator, reader, {2});
  EXPECT_EQ(saved_, (std::vector<bool>{true}));
  EXPECT_EQ(creator.BadFileName(), BadFileFolder() + "input_bad.csv");
  EXPECT_EQ(ReadBytes(BadFileFolder() + "input_bad.csv"), kBom + "\"2\",,\"Ünï 😀\",\r\n");
  EXPECT_FALSE(creator.HasFailed());
}

// A bad file that cannot be made or written is an error of the run: logged
// at error level, kept for the run, and the rows are told as not kept.
TEST_F(BadFileCreatorTest, AFailureToKeepRowsIsReportedAsAnError) {
  fs::create_directories(DefaultBadFile());  // a folder where the file goes
  {
    ErrorLog log;
    TBadFileCreator creator;
    RunKeeping(creator, reader_, {1, 2});
    EXPECT_EQ(saved_, (std::vector<bool>{false, false}));
    EXPECT_TRUE(creator.HasFailed());
    EXPECT_FALSE(creator.HasBadRecords());
    EXPECT_EQ(creator.UnsavedRecords(), 2);
    EXPECT_TRUE(creator.LastError().starts_with("Create bad file error: Cannot write \"" +
                                                DefaultBadFile() + "\": it is a folder"))
        << creator.LastError();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{creator.LastError()}) << "reported once";
    EXPECT_TRUE(fs::is_directory(DefaultBadFile()));
  }
  fs::remove(DefaultBadFile());

  // The file system refuses the bytes of a row (here: the file size limit).
  saved_.clear();
  reader_.Close();
  reader_.Open();
  ErrorLog log;
  TBadFileCreator creator;
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  RunKeeping(creator, reader_, {1, 2});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(saved_, (std::vector<bool>{true, false}));
  EXPECT_TRUE(creator.HasFailed());
  EXPECT_TRUE(creator.HasBadRecords());
  EXPECT_EQ(creator.UnsavedRecords(), 1);
  EXPECT_TRUE(creator.LastError().starts_with("Write bad file error: Cannot write \"" +
                                              DefaultBadFile() + "\""))
      << creator.LastError();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{creator.LastError()});
  // The row that fitted is there.
  EXPECT_TRUE(ReadBytes(DefaultBadFile())
                  .starts_with(kBom + "\"1\",\"say \"\"hi\"\" there\",\"\",\"0AFF\"\r\n"));

  // A new run starts without the old failure.
  creator.StartCreate();
  EXPECT_FALSE(creator.HasFailed());
  EXPECT_EQ(creator.UnsavedRecords(), 0);
}

}  // namespace
}  // namespace larkspan

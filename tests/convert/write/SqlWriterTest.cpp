// The SQL script written instead of the database: run by the MariaDB
// command-line client it stores what the MySQL writer stores directly, and
// its file is made like every output file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/write/USqlWriter.h"
#include "convert/write/WriterFixture.h"
#include "support/TestServers.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using test::Contains;
using test::Message;
using test::ReadBytes;
using test::TRow;

// The client program, found as the test scripts find it: on PATH.
std::string ClientProgram() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t from = 0; from <= folders.size();) {
    std::size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    for (const char* name : {"mariadb", "mysql"}) {
      const std::string candidate = folders.substr(from, to - from) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    from = to + 1;
  }
  return {};
}

// Runs the script through the client as a user would (the script on its
// standard input, the client's character set Latin-1); returns the
// client's output when it fails, else "".
std::string RunWithClient(const std::string& script, const std::string& outputFile) {
  const std::string client = ClientProgram();
  if (client.empty()) return "no mariadb or mysql client on PATH";
  auto& server = testsupport::TestMariaDb::Shared();
  const std::vector<std::string> args = {client,
                                         "--no-defaults",
                                         "--protocol=TCP",
                                         "--host=" + server.Host(),
                                         "--port=" + std::to_string(server.Port()),
                                         "--user=" + server.User(),
                                         // Latin-1, as under the C locale: the
                                         // script names its own character set.
                                         "--default-character-set=latin1",
                                         server.Database()};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string password = "MYSQL_PWD=" + server.Password();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(script.c_str(), O_RDONLY);
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::putenv(const_cast<char*>(password.c_str()));
    ::execv(client.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "client exit status " + std::to_string(status) + ": " + ReadBytes(outputFile);
}

// A column of every kind of value: texts (short, long), numbers, dates,
// booleans, binary strings and binary large objects.
constexpr const char* kColumnsWithLobs =
    "(id int primary key, name varchar(100), note text, price decimal(12,4), ratio double, "
    "big bigint, born date, at datetime(3), flag boolean, code varbinary(16), data longblob)";
// The same without binary large objects, so that the database writer
// takes its multi-row strategy.
constexpr const char* kColumnsWithoutLobs =
    "(id int primary key, name varchar(100), note text, price decimal(12,4), ratio double, "
    "big bigint, born date, at datetime(3), flag boolean, code binary(4), data varchar(20))";

std::vector<TRow> ScriptRows(bool lobs) {
  const std::string nul("a\0b", 3);
  return {
      {"1", "O'Brien \"quoted\" back\\slash \\' \\\\", "line1\r\nline2\nend\rlast", "1234.5678",
       "-0.25", "9223372036854775807", "2020-03-05", "2020-03-05 14:07:09.123", "1", "00FF10AB",
       lobs ? "000102FF00" : "x"},
      {"2", "Grüße Ελληνικά 日本語", "emoji 😀 🎉 𝄞 (4-byte)", "-0.0001", "12345.678",
       "-9223372036854775808", std::nullopt, std::nullopt, "0", lobs ? "" : "00000000", ""},
      {"3", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"4", "x'); drop table t; -- ", nul, "0", "0", "0", "1999-12-31", "1999-12-31 23:59:59.999",
       "0", lobs ? "00" : "0A0B0C0D", lobs ? "00000000" : "\x1a\\0"},
  };
}

class SqlWriterTest : public test::WriterFixture {
 protected:
  void SetUp() override { OpenSide("Mysql"); }

  // A structure of the table as the destination options fill it.
  std::unique_ptr<TDBTableStruct> StructureOf(const std::string& table, const std::string& loadType) {
    auto structure = std::make_unique<TDBTableStruct>();
    structure->SetFactory(side_.get());
    structure->Schema = schema_;
    structure->TableName = table;
    structure->FillStruct();
    structure->LoadType = loadType;
    return structure;
  }

  static void WriteRows(TDataWriter& writer, const std::vector<TRow>& rows) {
    writer.BeforeWork();
    for (const TRow& row : rows) {
      writer.BeginRecord();
      for (std::size_t i = 0; i < row.size(); ++i)
        writer.SetValue(static_cast<int>(i), row[i] ? std::string_view(*row[i]) : std::string_view(),
                        !row[i].has_value());
      writer.Write();
    }
    writer.AfterWork();
  }

  test::TempFolder folder_;
};

// The same rows, once through the database writer into table A and once
// through a script run by the client into table B, end up the same.
TEST_F(SqlWriterTest, AScriptRunByTheClientStoresWhatTheDatabaseWriterStores) {
  struct TScriptCase {
    const char* LoadType;
    bool Lobs;
  };
  const TScriptCase cases[] = {{"Replace", true}, {"Append", true}, {"Replace", false},
                               {"Append", false}};
  for (const TScriptCase& c : cases) {
    SCOPED_TRACE(std::string(c.LoadType) + (c.Lobs ? " with" : " without") + " large objects");
    const char* columns = c.Lobs ? kColumnsWithLobs : kColumnsWithoutLobs;
    // A row from before the run: "Replace" removes it, "Append" keeps it.
    const std::string earlier =
        " (id, name, code) values (1000, 'earlier', " + std::string(c.Lobs ? "X'01'" : "X'01020304'") + ")";
    UseTable("script_a", columns, c.LoadType);
    Exec("drop table if exists script_b");
    Exec(std::string("create table script_b ") + columns);
    Exec("insert into script_a" + earlier);
    Exec("insert into script_b" + earlier);
    const std::vector<TRow> rows = ScriptRows(c.Lobs);

    Run(rows);
    ASSERT_TRUE(events_.Errors.empty()) << events_.Errors.front().Message;

    const auto structureB = StructureOf("script_b", c.LoadType);
    TSqlWriter script;
    script.SetFileName(folder_.File("script_b.sql"));
    script.SetEncoding("");
    script.SetTableStruct(structureB.get());
    WriteRows(script, rows);
    ASSERT_EQ(RunWithClient(folder_.File("script_b.sql"), folder_.File("client.out")), "");

    const std::string shown = "select id, name, note, price, ratio, big, born, at, flag, hex(code), "
                              "hex(data) from ";
    const std::vector<TRow> a = Select(shown + "script_a order by id");
    EXPECT_EQ(a.size(), rows.size() + (std::string(c.LoadType) == "Append" ? 1 : 0));
    EXPECT_EQ(Select(shown + "script_b order by id"), a);

    const std::string text = ReadBytes(folder_.File("script_b.sql"));
    const std::string table = "`" + schema_ + "`.`script_b`";
    // The script names its character set first.
    ASSERT_TRUE(text.starts_with("SET NAMES utf8mb4;\r\n")) << text;
    EXPECT_EQ(text.starts_with("SET NAMES utf8mb4;\r\ndelete from " + table + ";\r\n"),
              std::string(c.LoadType) == "Replace");
    // Binary values are hexadecimal literals, never quoted hexadecimal text.
    EXPECT_TRUE(Contains(text, ",X'00FF10AB',")) << text;
    EXPECT_FALSE(Contains(text, ",'00FF10AB',")) << text;
    EXPECT_EQ(Contains(text, ",X'',X'')"), c.Lobs) << "empty binary values";
  }
}

// One statement per row: insert into, the table and fields, CR LF, two
// blanks, values with the literals, a blank, ";", CR LF.
TEST_F(SqlWriterTest, TheScriptHoldsOneStatementPerRow) {
  UseTable("script_shape", "(id int, name varchar(20), code varbinary(4))");
  const auto structure = StructureOf("script_shape", "Append");
  TSqlWriter script;
  script.SetFileName(folder_.File("shape.sql"));
  script.SetTableStruct(structure.get());
  EXPECT_EQ(script.GetWriteFieldNames(), (TStringList{"id", "name", "code"}));
  EXPECT_EQ(script.GetDescription(), "To File: " + folder_.File("shape.sql"));
  WriteRows(script, {{"1", "it's", "0AFF"}, {"2", std::nullopt, ""}});
  const std::string head = "insert into `" + schema_ + "`.`script_shape` (`id`,`name`,`code`) \r\n";
  EXPECT_EQ(ReadBytes(folder_.File("shape.sql")),
            "SET NAMES utf8mb4;\r\n" + head + "  values (1,'it\\'s',X'0AFF') ;\r\n" + head + "  values (2,null,X'') ;\r\n");
  EXPECT_EQ(fs::status(folder_.File("shape.sql")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SqlWriterTest, TheScriptFileNameTakesDateTokensAndKeepsAnOlderScript) {
  UseTable("script_file", "(id int)");
  const auto structure = StructureOf("script_file", "Append");
  const auto year = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900);
  };
  const std::string before = year();
  TSqlWriter script;
  script.SetFileName(folder_.File("out/load_#yyyy#.sql"));
  const std::string after = year();
  script.SetTableStruct(structure.get());
  const std::string file = script.ResolvedFileName();
  EXPECT_TRUE(file == folder_.File("out/load_" + before + ".sql") ||
              file == folder_.File("out/load_" + after + ".sql"))
      << file;
  WriteRows(script, {{"1"}});
  WriteRows(script, {{"2"}});
  EXPECT_TRUE(Contains(ReadBytes(file), "values (2)"));
  EXPECT_TRUE(Contains(ReadBytes(file + ".bak"), "values (1)"));

  // A folder at the name is refused and left where it is.
  fs::remove(file);
  fs::create_directory(file);
  fs::remove(file + ".bak");
  EXPECT_TRUE(Contains(Message([&] { script.BeforeWork(); }),
                       "Cannot write \"" + file + "\": it is a folder, not a regular file"));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_FALSE(fs::exists(file + ".bak"));
}

TEST_F(SqlWriterTest, NothingIsWrittenForATableTheStatementCannotServe) {
  UseTable("script_refused", "(id int, name varchar(5))");
  auto structure = StructureOf("script_refused", "Update");
  structure->UpdateKey = "nope";
  TSqlWriter script;
  script.SetFileName(folder_.File("refused.sql"));
  script.SetTableStruct(structure.get());
  test::WriteBytes(folder_.File("refused.sql"), "an earlier script");
  EXPECT_TRUE(Contains(Message([&] { script.BeforeWork(); }), "the update key \"nope\""));
  EXPECT_EQ(ReadBytes(folder_.File("refused.sql")), "an earlier script");
  structure->FieldNames.Clear();
  EXPECT_EQ(Message([&] { script.BeforeWork(); }), "FieldNames is not init.");
}

}  // namespace
}  // namespace larkspan

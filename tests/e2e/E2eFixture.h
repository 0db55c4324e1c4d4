/*
 * Helpers read query results as text rows with NULL kept apart, build logon options for both test
 * servers, and read a run's log file for ordered lines and the last row summary. E2eTest ties them
 * together: Run passes the logon parameters, the test's own parameters and a log file to the
 * program together with the work folder. SourceSql and TargetSql open their connections on first
 * use and keep them for the rest of the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "db/mssql/UMsSqlDBLogonOption.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "e2e/ProgramRun.h"
#include "e2e/SessionKeys.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "support/TestServers.h"

// What the end-to-end tests share: private user folders (settings, the
// documents folder with the bad-records files), a work folder, both
// servers and a look into them, and the run's log.
namespace larkspan::e2e {

using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

// Every row of a query, each value as text or nothing for NULL.
inline Rows QueryRows(data::TConnection& connection, const std::string& sql) {
  data::TQuery query(connection);
  query.SetSQL(sql);
  query.Open();
  Rows rows;
  // Values are kept in column order, and an empty result gives an empty vector.
  for (; !query.Eof(); query.Next()) {
    Row row;
    for (std::size_t i = 0; i < query.FieldCount(); ++i) {
      const data::TField& field = query.Field(i);
      // NULL stays nullopt, so it remains distinct from an empty string.
      row.push_back(field.IsNull() ? std::nullopt : std::optional<std::string>(field.AsString()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::int64_t QueryCount(data::TConnection& connection, const std::string& sql) {
  const Rows rows = QueryRows(connection, sql);
  // Gives -1 when there is no row, no column or a NULL first value. Otherwise std::stoll parses
  // the text, for example "3" gives 3, and non-numeric text throws.
  return rows.empty() || rows[0].empty() || !rows[0][0] ? -1 : std::stoll(*rows[0][0]);
}

inline std::unique_ptr<data::TConnection> OpenMysqlOn(const testsupport::TestMariaDb& server) {
  auto connection = std::make_unique<data::TConnection>("MySQL");
  connection->Server = server.Host();
  connection->Port = server.Port();
  connection->Database = server.Database();
  connection->Username = server.User();
  connection->Password = server.Password();
  // This matches the UseUnicode value that TargetLogonOption sets.
  connection->SpecificOptions["UseUnicode"] = "True";
  connection->Open();
  return connection;
}

// The logons of the test servers as a session file's "SourceDB" and
// "TargetDB" sections keep them.
inline TMsSqlDBLogonOption SourceLogonOption(const testsupport::TestMsSqlStandIn& server,
                                             const std::string& database) {
  TMsSqlDBLogonOption logon;
  logon.Server = server.Host();
  // Logon options keep the port as text, unlike the connection's numeric Port.
  logon.Port = std::to_string(server.Port());
  logon.Database = database;
  logon.Authentication = "SQL Server Authentication";
  logon.Username = server.User();
  logon.Password = server.Password();
  return logon;
}

inline TMysqlDBLogonOption TargetLogonOption(const testsupport::TestMariaDb& server) {
  TMysqlDBLogonOption logon;
  logon.Server = server.Host();
  logon.Port = std::to_string(server.Port());
  logon.Database = server.Database();
  logon.Username = server.User();
  logon.Password = server.Password();
  logon.UseUnicode = "True";
  return logon;
}

// The lines of a log file, without their line ends.
inline std::vector<std::string> FileLines(const std::string& path) {
  const std::string text = test::ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits on '\n' and drops one trailing '\r'. "a\r\nb" gives {"a","b"}, "a\n" gives {"a"} with
  // no empty last line, and "a\n\nb" keeps the empty middle line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Each text found in a later line than the one before it.
inline ::testing::AssertionResult HasLinesInOrder(const std::string& logFile,
                                                  const std::vector<std::string>& texts) {
  const std::vector<std::string> lines = FileLines(logFile);
  std::size_t line = 0;
  for (const std::string& text : texts) {
    while (line < lines.size() && lines[line].find(text) == std::string::npos) ++line;
    if (line == lines.size()) {
      // The failure message carries the whole log, so the mismatch can be seen in the test output.
      return ::testing::AssertionFailure()
             << "no line holding \"" << text << "\" after the earlier ones in:\n"
             << test::ReadBytes(logFile);
    }
    ++line;
  }
  return ::testing::AssertionSuccess();
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct TRowCounts {
  std::int64_t written = -1;
  std::int64_t rejected = -1;
  std::int64_t skipped = -1;
};

// What the log's last summary says of the rows ("Rows written: W, rejected:
// R, skipped: S"); -1 each without one.
inline TRowCounts RowCountsInLog(const std::string& logFile) {
  static const std::string kWritten = "Rows written: ";
  TRowCounts counts;
  for (const std::string& line : FileLines(logFile)) {
    const std::size_t at = line.find(kWritten);
    if (at == std::string::npos) continue;
    long long written = -1, rejected = -1, skipped = -1;
    // Parsing starts at the match, so any prefix such as a timestamp is skipped. "Rows written:
    // 10, rejected: 2, skipped: 0" gives {10,2,0}.
    if (std::sscanf(line.c_str() + at, "Rows written: %lld, rejected: %lld, skipped: %lld",
                    &written, &rejected, &skipped) == 3) {
      // A later summary overwrites an earlier one, so the last complete summary wins. A line with
      // fewer than three numbers is ignored.
      counts = {written, rejected, skipped};
    }
  }
  return counts;
}

inline std::int64_t RowsWrittenInLog(const std::string& logFile) {
  return RowCountsInLog(logFile).written;
}

inline std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // Only the first occurrence is replaced. An empty `from` is found at 0, so `to` is inserted at
  // the front.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class E2eTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return folder_.File(name); }
  std::string LogFile() const { return File("run.log"); }
  std::string BadFile(const std::string& name) const {
    // Bad-records files go under the isolated root's Documents/Larkspan folder.
    return userFolders_.Root() + "/Documents/Larkspan/" + name;
  }

  static testsupport::TestMsSqlStandIn& Source() { return testsupport::TestMsSqlStandIn::Shared(); }
  static testsupport::TestMariaDb& Target() { return testsupport::TestMariaDb::Shared(); }
  static const std::string& SourceDatabase() { return test::MsSqlTestDatabase(); }
  static const std::string& DestSchema() { return Target().Database(); }

  data::TConnection& SourceSql() {
    // Tests that never call this never connect to the source.
    if (!source_) source_ = test::OpenMsSqlTestDatabase();
    return *source_;
  }
  data::TConnection& TargetSql() {
    if (!target_) target_ = OpenMysqlOn(Target());
    return *target_;
  }

  std::vector<std::string> Logon() const {
    return LogonParams(Source(), SourceDatabase(), Target());
  }

  // Runs the program with the logon parameters, the given ones and the log file.
  ProgramEnding Run(const std::vector<std::string>& params) {
    // The log file parameter always comes last, after the logon parameters and the test's own.
    return RunProgram(Concat(Concat(Logon(), params), {"logfile=" + LogFile()}), folder_.Path());
  }
  ProgramEnding RunSession(const SessionKeys& keys, const std::string& name) {
    // The keys are written to a file in the work folder, and what Write returns becomes the
    // session parameter's value.
    return Run({"session=" + keys.Write(File(name))});
  }

  // Declared before folder_, so it is built first and destroyed last.
  test::IsolatedUserFolders userFolders_;
  test::TempFolder folder_;

 private:
  // Members are destroyed in reverse order, so both connections close before the folders are
  // removed.
  std::unique_ptr<data::TConnection> source_;
  std::unique_ptr<data::TConnection> target_;
};

}  // namespace larkspan::e2e

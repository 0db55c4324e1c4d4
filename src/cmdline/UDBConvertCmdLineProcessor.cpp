/*
 * Runs the database program's command line. DoExecute reads the run overrides, picks one action,
 * and checks its file. Workspaces and session files go through RunSessions, which watches SIGINT
 * and SIGTERM, logs on, and runs each session through TConvertSessionCmdHandler. An SQL file is
 * logged on for and executed by RunSqlFile. Both factory pairs are set before Execute. actionText_
 * is filled by CheckActionFile and read later by RunWorkspace or RunSqlFile.
 */
#include "cmdline/UDBConvertCmdLineProcessor.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>

#include "cmdline/UConvertSessionCmdHandler.h"
#include "db/USqlPasswordMask.h"
#include "cmdline/UStopSignalWatcher.h"
#include "convert/session/USessionObjectFactory.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlExecutor.h"
#include "log/ULog.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

// The names the logons of both kinds read besides those holding "database"
// or "server"; each prefixed name falls back to the one without prefix.
constexpr std::string_view kLogonParameterNames[] = {
    "username",       "password",       "port",           "auth",           "unicode",
    "mssql_username", "mssql_password", "mssql_port",     "mssql_auth",     "mysql_username",
    "mysql_password", "mysql_port",     "mysql_unicode",
};

// The text of a file the run reads (workspace, SQL script), as UTF-8.
// False when the file does not exist; raises when it cannot be read.
bool ReadTextFile(const std::string& fileName, std::string& text) {
  // A folder is rejected with its own message rather than being treated as missing.
  if (std::filesystem::is_directory(fileName)) {
    throw std::runtime_error("\"" + fileName + "\" is a folder");
  }
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) return false;
  // The encoding is detected from the bytes themselves before they are decoded to UTF-8.
  text = DecodeText(bytes, DetectTextEncoding(bytes));
  return true;
}

}  // namespace

// For example, "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb" keeps the empty middle line. Empty
// text gives no lines.
std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // A CR LF pair is skipped as one break. compare clamps at the end of text, so a lone final
    // '\r' advances by 1.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

void TDBConvertCmdLineProcessor::SetObjectFactories(TDBObjectFactory* source, TDBObjectFactory* target) {
  sourceFactory_ = source;
  targetFactory_ = target;
}

void TDBConvertCmdLineProcessor::SetConvertObjectFactories(TDBConvertObjectFactory* source,
                                                           TDBConvertObjectFactory* target) {
  sourceConvertFactory_ = source;
  targetConvertFactory_ = target;
}

bool TDBConvertCmdLineProcessor::IsLogonParameter(std::string_view lowerName) {
  // This is a substring match, so "mssql_server", "mysql_database" and any other name containing
  // either word count.
  if (lowerName.find("database") != std::string_view::npos || lowerName.find("server") != std::string_view::npos) {
    return true;
  }
  return std::find(std::begin(kLogonParameterNames), std::end(kLogonParameterNames), lowerName) !=
         std::end(kLogonParameterNames);
}

bool TDBConvertCmdLineProcessor::IsKnownParameter(std::string_view lowerName) const {
  static constexpr std::string_view kActions[] = {"session",  "workspace", "source_sql",
                                                  "dest_sql", "sql",       "write_strategy",
                                                  "verify",   "parallel",  "resume"};
  // A name is known when it is "logfile", an action or override, or a logon name.
  return TCmdLineProcessor::IsKnownParameter(lowerName) ||
         std::find(std::begin(kActions), std::end(kActions), lowerName) != std::end(kActions) ||
         IsLogonParameter(lowerName);
}

std::string TDBConvertCmdLineProcessor::Usage(const std::string& programName) {
  return "Usage: " + programName + " name=value ...\n"
         "\n"
         "Runs a saved conversion session, the sessions of a workspace file, or an SQL\n"
         "file, without a window. Names ignore letter case; quote a value with blanks.\n"
         "\n"
         "Parameters:\n"
         "  session=FILE     a session file (.uld, .ulq, .uls, .ula) to run; without logon\n"
         "                   parameters its \"SourceDB\" and \"TargetDB\" sections hold the logons\n"
         "  workspace=FILE   a text file naming one session file per line, run in order\n"
         "  source_sql=FILE  an SQL file executed on the source (SQL Server) database\n"
         "  dest_sql=FILE    an SQL file executed on the target (MySQL) database\n"
         "  sql=FILE         an SQL file executed on the source database\n"
         "  logfile=FILE     the file that receives the run's log, readable by its owner\n"
         "                   only when it is created; without it nothing is written\n"
         "  write_strategy=S how rows go into the MySQL table, for every session of this\n"
         "                   run: auto (the session's choice by load type and columns),\n"
         "                   values_array, one_by_one, or bulk (LOAD DATA LOCAL INFILE for\n"
         "                   Append and Replace; values_array where the server or the\n"
         "                   table does not allow it); overrides the session's\n"
         "                   \"WriteStrategy\"\n"
         "  verify=1         after each item, read back what it wrote and compare it with\n"
         "                   the source: rows missing, rows only in the table (Replace),\n"
         "                   rows that differ; a difference makes the exit code 4.\n"
         "                   Overrides the session's \"Verify\" (verify=0 turns it off)\n"
         "  parallel=N       run up to N items of a many-tables session at once (1 to 16),\n"
         "                   each on its own pair of connections; overrides the session's\n"
         "                   \"ParallelItems\" (default 1: one after the other)\n"
         "  resume=1         an Append item whose table has a one-column integer primary\n"
         "                   key copies only the source rows above the largest key\n"
         "                   already in the table, in key order (run with it from the\n"
         "                   first run on); any other item fails before writing a row.\n"
         "                   Overrides the session's \"Resume\"\n"
         "  Only one action runs: workspace, else session, else source_sql, else dest_sql,\n"
         "  else sql. Without any of them there is nothing to do.\n"
         "\n"
         "Logon parameters (any of them makes both sides log on from the parameters):\n"
         "  mssql_server, mssql_port, mssql_database, mssql_username, mssql_password,\n"
         "  mssql_auth (server: SQL Server authentication)\n"
         "  mysql_server, mysql_port, mysql_database, mysql_username, mysql_password,\n"
         "  mysql_unicode (true or false)\n"
         "  server, port, database, username, password, auth and unicode serve a side\n"
         "  whose prefixed parameter is not given.\n"
         "\n"
         "Exit codes:\n"
         "  0  every item succeeded, or there was nothing to do\n"
         "  1  the program could not start, or failed unexpectedly\n"
         "  2  a parameter is wrong: an unknown name, a missing or unreadable session,\n"
         "     workspace or SQL file, or a bad workspace line (the other lines still run)\n"
         "  3  a logon failed, or a lost connection could not be opened again\n"
         "  4  the work ran but not wholly: rows were rejected, the error limit was\n"
         "     reached, an item or an SQL statement failed, verify=1 found differences\n"
         "     (or could not verify), or SIGINT or SIGTERM stopped the run (a second\n"
         "     signal ends the program at once)\n"
         "  When several apply, the lowest of them is the exit code.\n"
         "\n"
         "Example:\n"
         "  " + programName + " session=/data/orders.uld logfile=/data/orders.log\n";
}

// Only "database" or "server" switches to parameter logon. A lone "username=" or "port=" does not,
// although IsKnownParameter accepts it.
bool TDBConvertCmdLineProcessor::HasLogonParams() const {
  for (std::size_t i = 0; i < Params.Count(); ++i) {
    const std::string name = AsciiLower(Params.Name(i));
    if (name.find("database") != std::string::npos || name.find("server") != std::string::npos) return true;
  }
  return false;
}

bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory& factory, bool fromParams, const std::string& section,
                                           const std::string& sideName) {
  TDBLogon& logon = factory.GetDBLogon();
  // Both sides read the whole parameter list; each side's logon picks its own names.
  if (fromParams) return logon.LogonByParams(Params);
  // Falling back to the ini file needs SessionFile to be a regular file with that section. During
  // a workspace run this is the session parameter, since SessionFile is set per line only after
  // the logon.
  if (!SessionFile.empty() && std::filesystem::is_regular_file(SessionFile) &&
      TMyIniFile(SessionFile).SectionExists(section)) {
    return logon.LogonByIni(SessionFile, section);
  }
  CmdLogger().Error("Can not logon " + sideName + " DB, no cmd params, no ini values.");
  return false;
}

bool TDBConvertCmdLineProcessor::LogonDatabases() {
  // Without either factory there is nothing to log on to.
  if (!sourceFactory_ && !targetFactory_) return true;
  const bool fromParams = HasLogonParams();
  try {
    // The source is logged on first, and if it fails the target is not tried.
    if (sourceFactory_ && !LogonSide(*sourceFactory_, fromParams, "SourceDB", "Source")) return false;
    return !targetFactory_ || LogonSide(*targetFactory_, fromParams, "TargetDB", "Target");
  } catch (const std::exception& e) {
    // An exception from a logon counts as a failed logon; callers note LogonFailed.
    CmdLogger().Error(e.what());
    return false;
  }
}

bool TDBConvertCmdLineProcessor::CheckSessionFile() {
  // The checks run in order: exists, then recognised as a session by the factory, then readable as
  // a regular file. The first failure notes ParameterError.
  if (!std::filesystem::exists(SessionFile)) {
    CmdLogger().Error("session file: " + SessionFile + " not exists.");
    NoteExitCode(TExitCode::ParameterError);
    return false;
  }
  CmdLogger().Info(SessionFile);
  if (!SessionObjectFactory() || !SessionObjectFactory()->IsSessionFile(SessionFile)) {
    CmdLogger().Error("invalid session file: " + SessionFile);
    NoteExitCode(TExitCode::ParameterError);
    return false;
  }
  if (!std::filesystem::is_regular_file(SessionFile) || !std::ifstream(SessionFile).is_open()) {
    CmdLogger().Error("session file: " + SessionFile + " can not be read.");
    NoteExitCode(TExitCode::ParameterError);
    return false;
  }
  return true;
}

bool TDBConvertCmdLineProcessor::CheckActionFile() {
  // A workspace wins. Without a workspace or a session file, the action is the SQL file. Only a
  // lone session file goes through CheckSessionFile.
  if (!Workspace.empty() || SessionFile.empty()) {
    const std::string kind = !Workspace.empty() ? "workspace file: " : "sql file: ";
    const std::string& file = !Workspace.empty() ? Workspace : SqlFile;
    try {
      if (ReadTextFile(file, actionText_)) return true;
      CmdLogger().Error(kind + file + " not exists.");
    } catch (const std::exception& e) {
      CmdLogger().Error(kind + file + " can not be read: " + e.what());
    }
    NoteExitCode(TExitCode::ParameterError);
    return false;
  }
  return CheckSessionFile();
}

bool TDBConvertCmdLineProcessor::CheckConnections() {
  // An absent side is skipped, and the first connection that cannot be restored stops the check
  // with LogonFailed.
  const std::pair<TDBObjectFactory*, const char*> sides[] = {{sourceFactory_, "source"},
                                                             {targetFactory_, "target"}};
  for (const auto& [factory, side] : sides) {
    if (!factory) continue;
    TDBLogon& logon = factory->GetDBLogon();
    if (logon.CheckConnection()) continue;
    CmdLogger().Error("session file: " + SessionFile + " not run: the connection to the " + side +
                      " database " + logon.GetConnectionName() +
                      " does not work and could not be opened again.");
    NoteExitCode(TExitCode::LogonFailed);
    return false;
  }
  return true;
}

bool TDBConvertCmdLineProcessor::DoExecute() {
  try {
    // The overrides are parsed first, so a bad write_strategy, verify, parallel or resume value is
    // a parameter error before any file is touched.
    RunOverrides = TSessionRunOverrides::FromParams(Params);
  } catch (const std::invalid_argument& e) {
    CmdLogger().Error(e.what());
    NoteExitCode(TExitCode::ParameterError);
    return false;
  }
  SessionFile = ParamValue("session");
  Workspace = ParamValue("workspace");
  if (Workspace.empty() && SessionFile.empty()) {
    // The first non-empty of source_sql, dest_sql and sql wins, and its target name decides the
    // connection in RunSqlFile.
    for (const auto& [name, target] : {std::pair{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}}) {
      SqlFile = ParamValue(name);
      if (!SqlFile.empty()) {
        SqlTarget = target;
        break;
      }
    }
    // With no action given, this is success with nothing run.
    if (SqlFile.empty()) {
      CmdLogger().Info("Nothing to do: no workspace, session, source_sql, dest_sql or sql parameter.");
      return true;
    }
  }
  if (!CheckActionFile()) return false;
  // An empty SqlFile here means the action is a workspace or a session file.
  if (SqlFile.empty()) return RunSessions();
  if (!LogonDatabases()) {
    NoteExitCode(TExitCode::LogonFailed);
    return false;
  }
  // RunSqlFile notes its own failures, so the run still reports true.
  RunSqlFile();
  return true;
}

bool TDBConvertCmdLineProcessor::RunSessions() {
  bool loggedOn = false;
  {
    // A signal stops the sessions as the Stop button does. Watched from
    // before the logon, so that the thread of an SSH tunnel it opens
    // blocks the signals too and never takes one.
    const TStopSignalWatcher signals([this](int signal) { stopper_.Stop(signal); });
    loggedOn = LogonDatabases();
    if (!loggedOn) {
      NoteExitCode(TExitCode::LogonFailed);
    } else if (!Workspace.empty()) {
      RunWorkspace();
    } else {
      RunSessionFile(false);
    }
  }
  if (stopper_.StopRequested()) {
    CmdLogger().Info(std::string("Stopped by ") + StopSignalName(stopper_.Signal()) + ".");
    NoteExitCode(TExitCode::NotWhole);
  }
  // Only a failed logon makes this false; each session's result goes into the exit code instead.
  return loggedOn;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
  CmdLogger().Info(Workspace);
  // Each line names a session file. A line that fails the checks, including an empty one (which
  // does not exist), notes a parameter error and the next line still runs.
  for (const std::string& line : SplitTextLines(actionText_)) {
    // A stop is honoured between sessions; within a session the handler's stopper attachment deals
    // with it.
    if (stopper_.StopRequested()) break;
    SessionFile = line;
    RunSessionFile(true);
  }
}

void TDBConvertCmdLineProcessor::RunSessionFile(bool inWorkspace) {
  // A lone session file was already checked by CheckActionFile and its connections were freshly
  // opened, so only workspace lines are checked here.
  if (inWorkspace && (!CheckSessionFile() || !CheckConnections())) return;
  TConvertSessionCmdHandler handler(*SessionObjectFactory(), &stopper_);
  handler.SetOverrides(RunOverrides);
  NoteExitCode(ExitCodeOf(handler.RunSession(SessionFile, LogFile)));
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
  // "source" and "dest" pick their side. "check" takes the source when there is one, otherwise the
  // target. The chosen side may still be null.
  TDBObjectFactory* factory = SqlTarget == "source" ? sourceFactory_
                              : SqlTarget == "dest" ? targetFactory_
                              : sourceFactory_      ? sourceFactory_
                                                    : targetFactory_;
  if (!factory) {
    CmdLogger().Error("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
    NoteExitCode(TExitCode::ParameterError);
    return;
  }
  CmdLogger().Info("start execute sql.");
  try {
    TUniSqlExecutor executor;
    executor.SetConnection(&factory->GetConnection());
    // The script is logged with passwords masked. The exception text below is masked too, since it
    // may quote a statement.
    CmdLogger().Info(MaskSqlPasswords(actionText_));
    executor.Execute(actionText_);
  } catch (const std::exception& e) {
    CmdLogger().Error("exception: " + MaskSqlPasswords(e.what()));
    NoteExitCode(TExitCode::NotWhole);
  }
  CmdLogger().Info("end execute sql.");
}

}  // namespace larkspan

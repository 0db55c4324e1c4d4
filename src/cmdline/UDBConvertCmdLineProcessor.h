#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmdline/UCmdLineProcessor.h"
#include "cmdline/USessionRunOverrides.h"
#include "cmdline/URunStopper.h"

namespace larkspan {

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The unattended run of the database-to-database program: logs on to the
// source and the target (from logon parameters, or from the session file's
// "SourceDB" and "TargetDB" sections), then runs one action, the first
// given of: a workspace file, a session file, an SQL file on the source
// ("source_sql"), on the target ("dest_sql"), or on the source when there
// is one ("sql").
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
  std::string Workspace;
  std::string SessionFile;
  std::string SqlFile;
  // "source", "dest" or "check".
  std::string SqlTarget;
  // "write_strategy", "verify", "parallel" and "resume", checked.
  TSessionRunOverrides RunOverrides;

  // Not owned; either side may be absent.
  void SetObjectFactories(TDBObjectFactory* source, TDBObjectFactory* target);
  void SetConvertObjectFactories(TDBConvertObjectFactory* source, TDBConvertObjectFactory* target);

  // A name that makes both sides log on from the parameters (it contains
  // "database" or "server"), or one a side's logon reads.
  static bool IsLogonParameter(std::string_view lowerName);
  static std::string Usage(const std::string& programName);

protected:
  bool DoExecute() override;
  bool IsKnownParameter(std::string_view lowerName) const override;
  std::string HelpText() const override { return Usage(ProgramName()); }

  bool LogonDatabases();
  // Logs on and runs the workspace or the session file, stopped by SIGINT
  // or SIGTERM; false when the logon failed.
  bool RunSessions();
  void RunWorkspace();
  // Runs SessionFile; within a workspace it checks the file and both
  // connections first.
  void RunSessionFile(bool inWorkspace);
  void RunSqlFile();

private:
  bool HasLogonParams() const;
  // Logs on one side from the parameters or the session file's section;
  // false (logged) when that fails.
  bool LogonSide(TDBObjectFactory& factory, bool fromParams, const std::string& section,
                 const std::string& sideName);
  // The action's file exists and can be read; logs the reason and notes a
  // parameter error otherwise.
  bool CheckActionFile();
  bool CheckSessionFile();
  // False (logged) when a connection is lost and cannot be opened again.
  bool CheckConnections();

  TDBObjectFactory* sourceFactory_ = nullptr;
  TDBObjectFactory* targetFactory_ = nullptr;
  TDBConvertObjectFactory* sourceConvertFactory_ = nullptr;
  TDBConvertObjectFactory* targetConvertFactory_ = nullptr;
  // The workspace's or SQL file's text, read once when it was checked.
  std::string actionText_;
  TRunStopper stopper_;
};

// The lines of a text file: CR LF, LF and CR end a line; a line break at
// the end starts no further line.
std::vector<std::string> SplitTextLines(const std::string& text);

}  // namespace larkspan

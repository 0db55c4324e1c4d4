#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cmdline/UExitCode.h"
#include "log/UFileLogAppender.h"
#include "platform/StringList.h"

namespace larkspan {

class TLogger;
class TSessionObjectFactory;

// The unattended run of the program: the process's name=value parameters,
// the run's log file (the "cmdline" logger's file sink) and the exit code.
// Subclasses do the work in DoExecute.
class TCmdLineProcessor {
public:
  TCmdLineProcessor();
  virtual ~TCmdLineProcessor();
  TCmdLineProcessor(const TCmdLineProcessor&) = delete;
  TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

  // Every process parameter, in order, as given.
  TStringList Params;
  // The trimmed value of "logfile"; empty: no log file.
  std::string LogFile;

  // Not owned; set before Execute.
  void SetSessionObjectFactory(TSessionObjectFactory* factory) { sessionObjectFactory_ = factory; }

  // Runs the parameters' work. False when there was no parameter, a
  // parameter was wrong or the work failed; ExitCode tells which.
  // "--help" or "-h" prints HelpText to standard output instead.
  bool Execute();
  int ExitCode() const { return static_cast<int>(exitCode_.Code()); }

  static TLogger& CmdLogger();

protected:
  virtual bool DoExecute() { return false; }
  // Whether a parameter of this (lower-cased) name is read.
  virtual bool IsKnownParameter(std::string_view lowerName) const { return lowerName == "logfile"; }
  virtual std::string HelpText() const { return {}; }

  // The trimmed value of the first parameter of the name (letter case
  // ignored); empty when it is not given.
  std::string ParamValue(std::string_view name) const;
  TSessionObjectFactory* SessionObjectFactory() const { return sessionObjectFactory_; }
  void NoteExitCode(TExitCode code) { exitCode_.Note(code); }
  // Logs the text at error level and writes it to standard error: the
  // parameters are wrong.
  void ReportParameterError(const std::string& text);
  // The executable's file name, for messages and help.
  static std::string ProgramName();

private:
  bool AsksForHelp() const;
  // False (reported) when the log file cannot be created.
  bool OpenLogFile();
  // False (reported) when a parameter is not name=value or its name unknown.
  bool CheckParameterNames();

  TSessionObjectFactory* sessionObjectFactory_ = nullptr;
  std::unique_ptr<TFileLogAppender> fileLogAppender_;
  TExitCodeTracker exitCode_;
};

}  // namespace larkspan

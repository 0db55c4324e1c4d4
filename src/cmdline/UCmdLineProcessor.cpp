/*
 * Drives one unattended run. Execute copies the process arguments into Params and answers --help.
 * It then opens the optional log file, checks every parameter name, and hands over to the
 * subclass's DoExecute, turning an exception from it into the NotWhole exit code. Parameter errors
 * go to standard error and, through ReportParameterError, also to the "cmdline" logger.
 */
#include "cmdline/UCmdLineProcessor.h"

#include <cstdio>
#include <exception>

#include "convert/run/UOutputer.h"
#include "log/ULog.h"
#include "platform/CommandLine.h"
#include "platform/Utf8.h"

namespace larkspan {

TCmdLineProcessor::TCmdLineProcessor() = default;

TCmdLineProcessor::~TCmdLineProcessor() {
  // The appender is owned here but registered with a shared logger, so it is unregistered before
  // the unique_ptr destroys it.
  if (fileLogAppender_) CmdLogger().RemoveAppender(fileLogAppender_.get());
}

TLogger& TCmdLineProcessor::CmdLogger() { return TLog::GetLogger("cmdline"); }

std::string TCmdLineProcessor::ProgramName() {
  const std::string path = ParamStr(0);
  // With no '/', npos + 1 wraps to 0 and the whole string is kept; "/usr/bin/tool" gives "tool".
  return path.substr(path.find_last_of('/') + 1);
}

std::string TCmdLineProcessor::ParamValue(std::string_view name) const {
  return std::string(TrimBlanks(Params.Value(name)));
}

void TCmdLineProcessor::ReportParameterError(const std::string& text) {
  CmdLogger().Error(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  NoteExitCode(TExitCode::ParameterError);
}

bool TCmdLineProcessor::AsksForHelp() const {
  for (const std::string& param : Params.Lines()) {
    if (param == "--help" || param == "-h") return true;
  }
  return false;
}

bool TCmdLineProcessor::OpenLogFile() {
  // No logfile parameter means nothing is opened, which counts as success.
  if (LogFile.empty()) return true;
  try {
    // The log holds row values: only its owner may read it.
    CreatePrivateFile(LogFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    NoteExitCode(TExitCode::ParameterError);
    return false;
  }
  // The appender is created only after CreatePrivateFile succeeded.
  fileLogAppender_ = std::make_unique<TFileLogAppender>(LogFile);
  fileLogAppender_->Level = TLogLevel::Info;
  CmdLogger().AddAppender(fileLogAppender_.get());
  return true;
}

bool TCmdLineProcessor::CheckParameterNames() {
  bool known = true;
  for (const std::string& param : Params.Lines()) {
    const auto equals = param.find('=');
    if (equals == std::string::npos) {
      ReportParameterError("Parameter \"" + param + "\" is not of the form name=value.");
      known = false;
    } else if (const std::string name = param.substr(0, equals); !IsKnownParameter(AsciiLower(name))) {
      ReportParameterError("Unknown parameter \"" + name + "\".");
      known = false;
    }
  }
  // The help hint is printed once, after every bad parameter has been reported.
  if (!known) std::fprintf(stderr, "Run \"%s --help\" for the parameters.\n", ProgramName().c_str());
  return known;
}

bool TCmdLineProcessor::Execute() {
  // With no arguments this returns false before anything is logged or noted.
  if (ParamCount() == 0) return false;
  Params.Clear();
  // ParamStr(0) is the program itself, so the parameters are indexes 1 through ParamCount.
  for (int i = 1; i <= ParamCount(); ++i) Params.Add(ParamStr(i));
  if (AsksForHelp()) {
    std::fputs(HelpText().c_str(), stdout);
    return true;
  }
  // The log file is opened before the names are checked, so errors about names already reach it.
  LogFile = ParamValue("logfile");
  if (!OpenLogFile() || !CheckParameterNames()) return false;
  try {
    return DoExecute();
  } catch (const std::exception& e) {
    CmdLogger().Error(e.what());
    NoteExitCode(TExitCode::NotWhole);
    return false;
  }
}

}  // namespace larkspan

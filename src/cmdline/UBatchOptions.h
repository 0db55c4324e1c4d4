#pragma once

#include <string>

namespace larkspan {

// What a batch file needs: the session file it runs, the log file of that
// run and the batch file itself. On this platform the batch file is a shell
// script holding one command that starts the program with those files.
class TBatchOptions {
public:
  virtual ~TBatchOptions() = default;

  // The parameter name written before the session file.
  std::string BatchType = "session";
  std::string SessionFile;
  std::string LogFile;
  std::string BatchFile;
  // The program the batch file starts; empty means the running one.
  std::string ProgramPath;
  // The text of the last failed validation.
  std::string ErrorMessage;

  // False with ErrorMessage set when a path is missing.
  virtual bool Validate();
  // Validates first; a rejected option raises its ErrorMessage.
  virtual void CreateBatchFile() = 0;

  // The full path of the running program.
  static std::string GetExePath();
  // ProgramPath, or the running program.
  std::string GetProgramPath() const;

  // "#!/bin/sh", then the program, two blanks, session=..., a blank and
  // logfile=...; every value single-quoted for the shell, so that no path
  // can add a command. LF line ends.
  std::string GetBatchText() const;

  // The text as one shell word: in single quotes, each ' written as '\''.
  static std::string ShellQuote(const std::string& text);

  // The files a dialog proposes for a session file: the same name with the
  // extensions ".log" and ".sh".
  static std::string ProposedLogFile(const std::string& sessionFile);
  static std::string ProposedBatchFile(const std::string& sessionFile);

protected:
  // Writes GetBatchText to BatchFile, replacing it, and makes it
  // executable. Raises std::system_error when the file cannot be written.
  void WriteBatchFile() const;
};

}  // namespace larkspan

#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "log/UFileLogAppender.h"

namespace larkspan {

// Ends start-up quietly: the message, if any, has been shown already.
class EAbort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// The one application object of the process. Construction is two-phase
// (constructor, then Construct) so that the construction steps can call the
// overrides of the concrete class.
class TApp {
public:
  virtual ~TApp();
  TApp(const TApp&) = delete;
  TApp& operator=(const TApp&) = delete;

  // The single application object; "TApp not create." when there is none.
  static TApp& App();
  static TApp* Instance();

  bool WindowMode = false;
  std::unique_ptr<TFileLogAppender> FileLogAppender;
  std::string AppName;

  virtual bool IsCmdLineMode() const;
  // The body of the process; returns the exit code.
  virtual int Run();
  // The unattended run; returns the process's exit code.
  virtual int RunCmdLine();
  // Runs the window until it closes; returns the exit code.
  virtual int RunGUI() = 0;
  virtual void GetSystemInfo(std::string& text);

  void CreateLogAppenders();
  void FreeLogAppenders();
  // The handler of exceptions that escape the window's event handlers.
  void AppException(const std::exception& e);
  void ShowError(const std::string& text);

protected:
  TApp();
  // Publishes this object as the application object (steps after this may
  // reach it through App()).
  void Publish();
  virtual void Construct();

private:
  bool published_ = false;
};

// True when the application object exists and runs its window.
bool IsWindowMode();

// The executable's file name without folder, with the first ".exe" removed
// (case-sensitive, as the name is shown to the user as it is).
std::string AppNameFromPath(const std::string& path);

}  // namespace larkspan

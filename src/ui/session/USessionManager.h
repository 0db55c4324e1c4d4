#pragma once

#include <string>

namespace larkspan {

class TBatchFileCreator;
class TConvertSession;

// Saves one session through the save dialog and remembers whether the
// user asked for a batch file too.
class TSessionSaver {
public:
  explicit TSessionSaver(TConvertSession& session) : session_(session) {}

  // Shows the save dialog; true when the session was saved to the chosen
  // file. A failing save raises its error (the file is left as it was).
  bool Execute();
  bool MakeBatch() const { return makeBatch_; }

  // "Save Session (" + the display name, line breaks as two blanks, + ")".
  static std::string DescriptionOf(const TConvertSession& session);

private:
  TConvertSession& session_;
  bool makeBatch_ = false;
};

// The application's questions and dialogs around saving sessions.
class TSessionManager {
public:
  // The batch file creator is not owned; without one the save dialog's
  // batch button only saves.
  explicit TSessionManager(TBatchFileCreator* batchFileCreator = nullptr) : batchFileCreator_(batchFileCreator) {}

  // The program's one manager.
  static TSessionManager& Application();
  void SetBatchFileCreator(TBatchFileCreator* creator) { batchFileCreator_ = creator; }

  // True when the session holds something, differs from its file (or has
  // none), and the user answers Yes to "Save changed session now?". An
  // empty session is never compared and never asked about.
  bool AskSaveChanged(const TConvertSession& session) const;
  // Saves through the dialog (and makes a batch file when asked); true when
  // the session was saved now and its file exists.
  bool SaveWithDialog(TConvertSession& session) const;

private:
  TBatchFileCreator* batchFileCreator_;
};

}  // namespace larkspan

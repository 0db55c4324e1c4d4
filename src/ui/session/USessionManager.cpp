/*
 * Handles saving sessions from the UI. TSessionSaver runs the save dialog for one session, writes
 * the file and remembers the batch choice. The single TSessionManager asks whether changed
 * sessions should be saved, runs a saver, and hands a freshly saved, existing file to the batch
 * file creator when the user asked for one.
 */
#include "ui/session/USessionManager.h"

#include <QApplication>
#include <filesystem>

#include "cmdline/UBatchFileCreator.h"
#include "convert/session/UConvertSession.h"
#include "ui/services/UUIServices.h"
#include "ui/session/USessionSaveDlg.h"

namespace larkspan {

std::string TSessionSaver::DescriptionOf(const TConvertSession& session) {
  std::string name = GetDisplayName(session);
  // Each CRLF pair becomes two blanks, so the description stays on one line. The search resumes
  // after the replacement, so "A\r\nB\r\nC" becomes "A  B  C".
  for (auto at = name.find("\r\n"); at != std::string::npos; at = name.find("\r\n", at + 2)) {
    name.replace(at, 2, "  ");
  }
  return "Save Session (" + name + ")";
}

bool TSessionSaver::Execute() {
  TSessionSaveDlg dialog(QApplication::activeWindow());
  dialog.SetFileSetting(session_.Filter, session_.DefaultExt);
  dialog.SetFileName(session_.FileName);
  dialog.SetDescription(DescriptionOf(session_));
  // exec blocks until the dialog closes. The batch choice is read even when nothing was saved.
  dialog.exec();
  makeBatch_ = dialog.MakeBatch();
  if (!dialog.Saved()) return false;
  // The file is written only after the dialog has accepted a validated name. An exception from the
  // write propagates to the caller.
  session_.SaveToFile(dialog.FileName());
  return true;
}

TSessionManager& TSessionManager::Application() {
  // The manager is created on the first call and shared from then on.
  static TSessionManager manager;
  return manager;
}

bool TSessionManager::AskSaveChanged(const TConvertSession& session) const {
  // The checks short-circuit in this order, so the question only appears for a non-empty session
  // that IsModified reports as changed.
  return !session.IsEmpty() && IsModified(session) &&
         TUIServices::Messages().Confirm("Save changed session now?\r\n" + GetDisplayName(session));
}

bool TSessionManager::SaveWithDialog(TConvertSession& session) const {
  TSessionSaver saver(session);
  const bool saved = saver.Execute();
  // Existence is checked on the session's FileName after the save, not on the name typed in the
  // dialog.
  const bool exists = !session.FileName.empty() && std::filesystem::exists(session.FileName);
  // A batch file is offered only when all four conditions hold. Without a creator, the batch
  // button acts like a plain save.
  if (saved && exists && saver.MakeBatch() && batchFileCreator_) {
    batchFileCreator_->ShowBatchDialogFor(session.FileName);
  }
  return saved && exists;
}

}  // namespace larkspan

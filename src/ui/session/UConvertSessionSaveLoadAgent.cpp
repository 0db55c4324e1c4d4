/*
 * Connects a wizard's session file to its pages through the form mapper. Loading goes file to
 * session to pages. Saving and closing go pages to session, then through the session manager's
 * question and save dialog.
 */
#include "ui/session/UConvertSessionSaveLoadAgent.h"

#include <exception>

#include "convert/session/UConvertSession.h"
#include "log/ULog.h"
#include "ui/framework/UConvertSessionFormMapper.h"
#include "ui/services/UUIServices.h"
#include "ui/session/USessionManager.h"

namespace larkspan {

TConvertSessionSaveLoadAgent::TConvertSessionSaveLoadAgent(TConvertSession& session,
                                                           TConvertSessionFormMapper& formMapper,
                                                           const TSessionManager& manager)
    : session_(session), formMapper_(formMapper), manager_(manager) {}

void TConvertSessionSaveLoadAgent::LoadSession(const std::string& fileName) {
  // The session is filled before the pages read their options from it. Swapping these two steps
  // would show the previous session's values.
  session_.LoadFromFile(fileName);
  formMapper_.LoadSessionOptions();
}

bool TConvertSessionSaveLoadAgent::SaveSession() {
  // An invalid page stops the save before anything is written into the session or a dialog
  // appears.
  if (!formMapper_.Validate()) return false;
  formMapper_.SaveSessionOptions();
  return manager_.SaveWithDialog(session_);
}

bool TConvertSessionSaveLoadAgent::QueryClose() {
  bool asked = false;
  try {
    // The pages' current values are written into the session first, so the modified check compares
    // what the user actually sees.
    formMapper_.SaveSessionOptions();
    if (!manager_.AskSaveChanged(session_)) return true;
    asked = true;
    if (!formMapper_.Validate()) return false;
    return manager_.SaveWithDialog(session_);
  } catch (const std::exception& error) {
    // asked is still false when the error happened before or during the question, and then the
    // page closes. After a Yes, any error keeps the page open.
    TLog::GetGlobalLogger().Error(std::string("TConvertSessionSaveLoadAgent.QueryClose, ") + error.what());
    TUIServices::Messages().ShowError(error.what());
    // Changes the user wanted saved are not thrown away with the page.
    return !asked;
  }
}

}  // namespace larkspan

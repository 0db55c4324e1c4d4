#pragma once

#include <string>

namespace larkspan {

class TConvertSession;
class TConvertSessionFormMapper;
class TSessionManager;

// Opens, saves and closes a wizard's session: between the session file and
// every page of the wizard (the form mapper).
class TConvertSessionSaveLoadAgent {
public:
  TConvertSessionSaveLoadAgent(TConvertSession& session, TConvertSessionFormMapper& formMapper,
                               const TSessionManager& manager);

  // The file into the session, then every page from the session.
  void LoadSession(const std::string& fileName);
  // Every page checked (the failing page shows its message) and saved into
  // the session, then the save dialog; true when the session was saved.
  bool SaveSession();
  // May the run page close? A changed session is offered for saving; the
  // page stays open when the user answers Yes and then does not save (an
  // invalid page, the dialog cancelled, or a save that failed, whose error
  // is shown).
  bool QueryClose();

private:
  TConvertSession& session_;
  TConvertSessionFormMapper& formMapper_;
  const TSessionManager& manager_;
};

}  // namespace larkspan

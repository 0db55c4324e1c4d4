#include "convert/session/UTaskSession.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace larkspan {

void TTaskSession::SetSessionFileSetting(const TSessionFileSetting& setting) {
  MruList.SetSubKey(setting.MruSubKey.empty() ? std::string()
                                              : "Software\\Tavorin\\Larkspan\\" + setting.MruSubKey);
  Filter = setting.FileFilter;
  DefaultExt = setting.DefaultExt;
  SectionName = setting.SectionName;
}

bool IsModified(const TTaskSession& session) {
  if (session.FileName.empty()) return true;
  // A file deleted or stripped of its section holds none of the session's
  // keys: they read as empty, and the session differs from it.
  if (!TMyIniFile(ExpandFileName(session.FileName)).SectionExists(session.Section())) return true;
  const std::unique_ptr<TTaskSession> saved = session.NewSameKind();
  saved->LoadFromFile(session.FileName);
  return !saved->SameAs(session);
}

std::string GetDisplayName(const TTaskSession& session) {
  if (!session.FileName.empty()) return session.FileName;
  std::string text;
  session.GetDescription(text);
  return text;
}

}  // namespace larkspan

#pragma once

#include <functional>
#include <string>

namespace larkspan {

// The folder Name under the user's application data folder
// ($XDG_DATA_HOME, default ~/.local/share), with a trailing slash; created
// when missing. Fails with "Cannot create \"<folder>\"".
std::string GetAppDataFolder(const std::string& name);

// GetAppDataFolder(Name) + "exception.log".
std::string GetExceptionLogFileName(const std::string& name);

// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else
// ~/Documents), with a trailing slash; created when missing.
std::string GetMyDocumentsFolder();

// The program's version as "v%d.%d.%d build %d".
std::string GetFileVersionText();

// "config.ini" in the "Larkspan" application data folder.
std::string GetConfigIniFileName();

class TMyIniFile;
// Hands config.ini to `read`; false when it cannot be opened or read (a
// missing file reads as empty), so the caller keeps its defaults.
bool ReadConfigIni(const std::function<void(const TMyIniFile&)>& read);

// String values under the current user's settings store. ReadRegString opens
// the key (creating it when missing); a missing value is written as an empty
// text and read as empty.
std::string ReadRegString(const std::string& key, const std::string& name);
void WriteRegString(const std::string& key, const std::string& name, const std::string& value);

// "Software\Tavorin\Larkspan", the key of the program's own preferences.
inline constexpr const char* kAppRegistryKey = "Software\\Tavorin\\Larkspan";

}  // namespace larkspan

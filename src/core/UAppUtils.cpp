/*
 * Finds the program's per-user folders by XDG base-directory rules under HOME and creates them on
 * demand. It also provides the version text, config ini reading and registry string access. Folder
 * getters return paths ending in "/", and the config file lives in the Larkspan data folder.
 */
#include "core/UAppUtils.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

#include "core/LarkspanVersion.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // With HOME unset this is empty, so fallbacks become paths from the root such as
  // "/.local/share".
  return home ? home : "";
}

std::string XdgBase(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  // Only an absolute value counts; an empty or relative one uses the fallback. Example: with
  // XDG_DATA_HOME unset and HOME set to /home/u, the result is /home/u/.local/share.
  if (value && *value == '/') return value;
  return HomeFolder() + fallbackUnderHome;
}

// Creates the folder; parents that are missing are made too (a fresh account
// may not have ~/.local/share yet). Fails with the product's message.
void ForceFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The is_directory check fails every outcome other than an existing folder, whatever
  // create_directories reported.
  if (error || !std::filesystem::is_directory(folder)) {
    throw std::runtime_error("Cannot create \"" + folder + "\"");
  }
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs, with $HOME expanded; empty if unset.
std::string ReadXdgDocumentsDir() {
  std::string bytes;
  try {
    // A missing or unreadable file gives an empty result, and the caller then falls back to HOME
    // plus "/Documents".
    if (!ReadWholeFile(XdgBase("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs", bytes)) return {};
  } catch (const std::exception&) {
    return {};
  }
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line = TrimBlanks(std::string_view(bytes).substr(start, end - start));
    start = end + 1;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    // Example: XDG_DOCUMENTS_DIR="$HOME/Docs" with HOME set to /home/u gives /home/u/Docs. A value
    // that is still not absolute is dropped.
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    std::string path(line);
    if (path.starts_with("$HOME")) path = HomeFolder() + path.substr(5);
    return path.starts_with('/') ? path : std::string();
  }
  return {};
}

}  // namespace

std::string GetAppDataFolder(const std::string& name) {
  const std::string folder = XdgBase("XDG_DATA_HOME", "/.local/share") + "/" + name;
  ForceFolder(folder);
  return folder + "/";
}

std::string GetExceptionLogFileName(const std::string& name) {
  return GetAppDataFolder(name) + "exception.log";
}

std::string GetMyDocumentsFolder() {
  std::string folder = ReadXdgDocumentsDir();
  if (folder.empty()) folder = HomeFolder() + "/Documents";
  ForceFolder(folder);
  return folder + "/";
}

std::string GetFileVersionText() {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "v%d.%d.%d build %d", LARKSPAN_VERSION_MAJOR,
                LARKSPAN_VERSION_MINOR, LARKSPAN_VERSION_PATCH, LARKSPAN_VERSION_BUILD);
  return buffer;
}

std::string GetConfigIniFileName() { return GetAppDataFolder("Larkspan") + "config.ini"; }

// Any std::exception from opening the ini or from the callback gives false, so callers cannot tell
// which one failed.
bool ReadConfigIni(const std::function<void(const TMyIniFile&)>& read) {
  try {
    const TMyIniFile config(GetConfigIniFileName());
    read(config);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string ReadRegString(const std::string& key, const std::string& name) {
  TRegistry registry;
  registry.OpenKey(key, true);
  if (!registry.ValueExists(name)) {
    // A missing value is created empty, so both the key and the value exist after the first read.
    registry.WriteString(name, "");
    return {};
  }
  return registry.ReadString(name);
}

void WriteRegString(const std::string& key, const std::string& name, const std::string& value) {
  TRegistry registry;
  registry.OpenKey(key, true);
  registry.WriteString(name, value);
}

}  // namespace larkspan

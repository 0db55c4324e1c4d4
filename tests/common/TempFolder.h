/*
 * TempFolder makes a uniquely named folder under the system temp folder and removes it with
 * everything in it when destroyed. IsolatedUserFolders owns one and points XDG_CONFIG_HOME,
 * XDG_DATA_HOME and HOME into it, putting back the earlier values, or unsetting those that were
 * unset, when it goes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace larkspan::test {

// A fresh folder removed with the object.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs the writable buffer of a
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "larkspan-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Points the XDG folders (settings store, application data, documents) at a
// private folder for the test's lifetime.
class IsolatedUserFolders {
public:
  IsolatedUserFolders() {
    Save("XDG_CONFIG_HOME", saved_config_);
    Save("XDG_DATA_HOME", saved_data_);
    Save("HOME", saved_home_);
    ::setenv("XDG_CONFIG_HOME", (root_.Path() + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_.Path() + "/data").c_str(), 1);
    ::setenv("HOME", root_.Path().c_str(), 1);
  }
  ~IsolatedUserFolders() {
    Restore("XDG_CONFIG_HOME", saved_config_);
    Restore("XDG_DATA_HOME", saved_data_);
    Restore("HOME", saved_home_);
  }

  const std::string& Root() const { return root_.Path(); }

private:
  struct Saved {
    bool set = false;
    std::string value;
  };
  static void Save(const char* name, Saved& saved) {
    const char* value = std::getenv(name);
    // Whether the variable existed is kept apart from its value, so Restore can unset it instead
    // of setting it to an empty text.
    saved.set = value != nullptr;
    if (value) saved.value = value;
  }
  static void Restore(const char* name, const Saved& saved) {
    if (saved.set) {
      ::setenv(name, saved.value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Built before the constructor body and destroyed after the destructor body, so the variables
  // are restored before the folder they point at is removed.
  TempFolder root_;
  Saved saved_config_, saved_data_, saved_home_;
};

}  // namespace larkspan::test

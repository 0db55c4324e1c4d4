#pragma once

#include <filesystem>
#include <string_view>

namespace larkspan::testsupport::detail {

// A private folder for one server run, <tmp>/larkspan-test/<kind>-<pid>-XXXXXX,
// removed with everything in it on destruction. A test binary that crashed never
// got to remove its folders, so making a RunDir first removes the folders whose
// owning process no longer exists. Move-only.
class RunDir {
 public:
  explicit RunDir(std::string_view kind);
  RunDir(RunDir&& other) noexcept;
  RunDir& operator=(RunDir&& other) noexcept;
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;
  ~RunDir();

  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove() noexcept;

  std::filesystem::path path_;
};

}  // namespace larkspan::testsupport::detail

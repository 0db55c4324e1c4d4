#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan {

class TOutputFile;

// The verification file of an item: beside its bad-records file, named as
// that file with "_verify.csv" for "_bad.csv", UTF-8 with a byte order mark
// and private to its owner (see TOutputFile). One line per difference:
// "Kind,Key,Column,Source value,Destination value", kind "missing",
// "different" (one line per differing column) or "only in destination"; a
// NULL is an empty field, an empty text "".
//
// The file is made by the first difference; a verification without any
// removes the file an earlier one left.
class TVerifyFile {
 public:
  // `badFileName` is the item's bad-records file name.
  explicit TVerifyFile(const std::string& badFileName);
  ~TVerifyFile();
  TVerifyFile(const TVerifyFile&) = delete;
  TVerifyFile& operator=(const TVerifyFile&) = delete;

  static std::string NameBeside(const std::string& badFileName);
  const std::string& FileName() const { return fileName_; }
  bool HasLines() const { return file_ != nullptr; }

  void Add(std::string_view kind, std::string_view key, std::string_view column = {},
           const std::optional<std::string>& source = std::nullopt,
           const std::optional<std::string>& dest = std::nullopt);
  // Closes the file, or removes an older one when this verification wrote
  // no line. Raises the file system's error.
  void Close();

 private:
  std::string fileName_;
  std::unique_ptr<TOutputFile> file_;
  std::string line_;
};

}  // namespace larkspan

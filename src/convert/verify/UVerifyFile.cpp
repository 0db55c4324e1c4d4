/*
 * Writes the item's verification CSV. The name comes from the bad-records file name; the file is
 * created by the first Add, which also writes the header line, and each Add appends one
 * CRLF-terminated row. Close either closes the file or removes one left by an earlier run when no
 * row was written.
 */
#include "convert/verify/UVerifyFile.h"

#include <filesystem>
#include <system_error>

#include "convert/write/UOutputFile.h"

namespace larkspan {
namespace {

constexpr std::string_view kBadSuffix = "_bad.csv";

// Fields after the first are preceded by a comma. A field is quoted when forced or when it holds a
// comma, quote, CR or LF, and inner quotes are doubled, so a"b becomes "a""b".
void AppendField(std::string& line, std::string_view text, bool quote) {
  if (!line.empty()) line.push_back(',');
  if (!quote && text.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(text);
    return;
  }
  line.push_back('"');
  for (char c : text) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

void AppendValue(std::string& line, const std::optional<std::string>& value) {
  if (!value) {
    line.push_back(',');
    return;
  }
  // An empty text is forced into quotes, so it stays distinct from a NULL, which is written as
  // nothing.
  AppendField(line, *value, value->empty());
}

}  // namespace

TVerifyFile::TVerifyFile(const std::string& badFileName) : fileName_(NameBeside(badFileName)) {}

TVerifyFile::~TVerifyFile() = default;

std::string TVerifyFile::NameBeside(const std::string& badFileName) {
  std::string_view base = badFileName;
  // "x_bad.csv" becomes "x_verify.csv"; a name without the suffix just gets "_verify.csv"
  // appended.
  if (base.ends_with(kBadSuffix)) base.remove_suffix(kBadSuffix.size());
  return std::string(base) + "_verify.csv";
}

void TVerifyFile::Add(std::string_view kind, std::string_view key, std::string_view column,
                      const std::optional<std::string>& source,
                      const std::optional<std::string>& dest) {
  if (!file_) {
    file_ = std::make_unique<TOutputFile>(fileName_);
    file_->Write(
        "\xEF\xBB\xBF"
        "Kind,Key,Column,Source value,Destination value\r\n");
  }
  line_.clear();
  AppendField(line_, kind, false);
  AppendField(line_, key, false);
  AppendField(line_, column, false);
  AppendValue(line_, source);
  AppendValue(line_, dest);
  line_ += "\r\n";
  file_->Write(line_);
}

void TVerifyFile::Close() {
  if (file_) {
    file_->Close();
    file_.reset();
    return;
  }
  std::error_code error;
  // symlink_status does not follow a link, so only a regular file is removed. An error in the
  // status check is ignored, but remove may throw.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(fileName_, error)))
    std::filesystem::remove(fileName_);
}

}  // namespace larkspan

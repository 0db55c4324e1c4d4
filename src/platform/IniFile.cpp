/*
 * Implements the INI file as a vector of decoded lines cached in lines_. Load refreshes that
 * vector whenever the file's size, inode or modification time differ from the last read. Readers
 * call Load and then search lines_ with FindSection and FindKey. Writers wrap their edit in a
 * closure passed to Modify, which either queues it during an update or hands it to Apply. Apply
 * takes the file lock, forces a fresh Load, runs the closures in order and saves once if any
 * reported a change. Save joins the lines with CR LF and clears loaded_, so the next read reloads.
 */
#include "platform/IniFile.h"

#include <charconv>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

#include "platform/FileUtil.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr std::size_t npos = std::string::npos;

// Any trimmed line starting with '[' is a header; without ']' the name runs to the line's end.
// Example: "[ Main ] x" gives "Main".
bool IsSectionHeader(std::string_view line, std::string_view& name) {
  line = TrimBlanks(line);
  if (!line.starts_with('[')) return false;
  const auto close = line.find(']');
  name = TrimBlanks(line.substr(1, close == npos ? npos : close - 1));
  return true;
}

// Splits "key=value" into trimmed parts; false for a line without '='.
bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  // Only the first '=' splits, so a value may itself contain '='.
  const auto eq = line.find('=');
  if (eq == npos) return false;
  key = TrimBlanks(line.substr(0, eq));
  value = TrimBlanks(line.substr(eq + 1));
  return true;
}

bool IsComment(std::string_view line) {
  line = TrimBlanks(line);
  return line.starts_with(';');
}

// Only a matching pair is stripped: "\"a'" stays as it is, and a lone quote is too short to strip.
std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// CR LF, a lone CR and a lone LF each end one line. A last line without a break is kept, but a
// trailing break adds no empty line: "a\n" gives just "a".
std::vector<std::string> SplitFileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text, start, i - start);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

// The text to write so that the reader gives back exactly `value`.
std::string ProtectValue(const std::string& value) {
  // Example: " x" is written as "\" x\"", and "'a'" as "\"'a'\"", which the reader strips back to
  // "'a'"; the empty value needs no quotes.
  if (value.empty()) return value;
  const bool blanks = TrimBlanks(value).size() != value.size();
  const bool quoted = StripQuotes(value).size() != value.size();
  return blanks || quoted ? "\"" + value + "\"" : value;
}

void CheckSingleLine(const std::string& text, const char* what) {
  // Either break would split the value across lines once Save joins lines_ with CR LF.
  if (text.find_first_of("\r\n") != npos) {
    throw std::invalid_argument(std::string("An INI ") + what +
                                " cannot hold a line break: \"" + text + "\"");
  }
}

}  // namespace

TMyIniFile::TMyIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

void TMyIniFile::Load() const {
  struct stat st {};
  // A missing file gets size -1, inode 0 and a zero stamp, so repeated reads of a missing file
  // also skip the reload.
  const bool exists = ::stat(fileName_.c_str(), &st) == 0;
  const long long size = exists ? static_cast<long long>(st.st_size) : -1;
  // Only the same size, inode and nanosecond modification time count as unchanged; a file replaced
  // by rename from a new temporary has a new inode.
  if (loaded_ && size == size_ && st.st_ino == inode_ && st.st_mtim.tv_sec == stamp_.tv_sec &&
      st.st_mtim.tv_nsec == stamp_.tv_nsec) {
    return;
  }
  std::string bytes;
  // lines_ and utf8Bom_ are reset before reading, so a file that has vanished reads as empty.
  lines_.clear();
  utf8Bom_ = false;
  if (ReadWholeFile(fileName_, bytes)) {
    const TTextEncoding encoding = DetectTextEncoding(bytes);
    // Only a UTF-8 BOM is remembered; Save puts the BOM back only when the file last read had one.
    utf8Bom_ = encoding == TTextEncoding::Utf8Bom;
    lines_ = SplitFileLines(DecodeText(bytes, encoding));
  }
  loaded_ = true;
  size_ = size;
  inode_ = exists ? static_cast<unsigned long long>(st.st_ino) : 0;
  stamp_ = exists ? st.st_mtim : std::timespec{};
}

void TMyIniFile::Modify(std::function<bool()> change) {
  // During an update the change is only queued; when it runs at EndUpdate, it sees the file as it
  // is at that time.
  if (updateDepth_ > 0) {
    pending_.push_back(std::move(change));
    return;
  }
  Apply({std::move(change)});
}

void TMyIniFile::Apply(const std::vector<std::function<bool()>>& changes) {
  // The lock is held until Apply returns, covering the reload, the changes and Save.
  TFileLock lock(fileName_);
  loaded_ = false;  // what another writer saved counts, not our cached copy
  Load();
  bool changed = false;
  // change() is called first so that every closure runs even after an earlier one has changed
  // lines_.
  for (const auto& change : changes) changed = change() || changed;
  if (changed) Save();
}

void TMyIniFile::BeginUpdate() { ++updateDepth_; }

void TMyIniFile::EndUpdate() {
  // An unmatched EndUpdate throws rather than letting the depth go below zero.
  if (updateDepth_ == 0) throw std::logic_error("TMyIniFile::EndUpdate without BeginUpdate");
  if (--updateDepth_ > 0) return;
  std::vector<std::function<bool()>> changes;
  // pending_ is emptied before Apply runs, so if Apply throws, the queued writes are dropped
  // rather than replayed by a later EndUpdate.
  changes.swap(pending_);
  if (!changes.empty()) Apply(changes);
}

void TMyIniFile::CancelUpdate() {
  // Resets the depth to 0 whatever the nesting, so every enclosing update ends as well.
  updateDepth_ = 0;
  pending_.clear();
}

void TMyIniFile::Save() {
  std::string text;
  if (utf8Bom_) text = "\xEF\xBB\xBF";
  for (const auto& line : lines_) text.append(line).append("\r\n");
  WriteFileAtomically(fileName_, text);
  loaded_ = false;  // pick up the new stamp on the next read
}

bool TMyIniFile::FindSection(const std::string& section, Range& range) const {
  std::string_view name;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The first matching header wins; its range runs to the next header of any name, or to the end
    // of the file.
    if (!IsSectionHeader(lines_[i], name) || !SameTextAscii(name, TrimBlanks(section))) continue;
    range.header = i;
    std::size_t end = i + 1;
    while (end < lines_.size() && !IsSectionHeader(lines_[end], name)) ++end;
    range.end = end;
    return true;
  }
  return false;
}

std::size_t TMyIniFile::FindKey(const Range& range, const std::string& key) const {
  std::string_view k, v;
  const std::string_view wanted = TrimBlanks(key);
  // Comment lines are skipped even when they contain '='; the first matching key wins.
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    if (IsComment(lines_[i])) continue;
    if (SplitKeyLine(lines_[i], k, v) && SameTextAscii(k, wanted)) return i;
  }
  return npos;
}

std::string TMyIniFile::ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
  Load();
  Range range;
  if (!FindSection(section, range)) return defaultValue;
  const std::size_t index = FindKey(range, key);
  if (index == npos) return defaultValue;
  std::string_view k, v;
  SplitKeyLine(lines_[index], k, v);
  // The value is cut to MaxValueLength UTF-8 characters after the quotes are stripped.
  return std::string(Utf8Left(StripQuotes(v), MaxValueLength));
}

int TMyIniFile::ReadInteger(const std::string& section, const std::string& key,
                            int defaultValue) const {
  const std::string text = ReadString(section, key, "");
  std::string_view digits = TrimBlanks(text);
  // Example: "-0x1F" gives -31, "$10" gives 16, and "12abc" fails the end check and gives the
  // default.
  int base = 10;
  bool negative = false;
  if (digits.starts_with('-')) {
    negative = true;
    digits.remove_prefix(1);
  } else if (digits.starts_with('+')) {
    digits.remove_prefix(1);
  }
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.starts_with('$')) {
    base = 16;
    digits.remove_prefix(1);
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // from_chars reads neither the sign nor the prefix, which is why both were removed above; an
  // empty or partly read text gives the default.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return defaultValue;
  if (negative) value = -value;
  // A value outside the 32-bit range gives the default instead of wrapping.
  if (value < INT32_MIN || value > INT32_MAX) return defaultValue;
  return static_cast<int>(value);
}

bool TMyIniFile::ReadBool(const std::string& section, const std::string& key,
                          bool defaultValue) const {
  // Goes through ReadInteger, so a stored "true" gives the default, not true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMyIniFile::WriteString(const std::string& section, const std::string& key,
                             const std::string& value) {
  CheckSingleLine(section, "section name");
  CheckSingleLine(key, "key name");
  CheckSingleLine(value, "value");
  if (Utf8Length(value) > MaxValueLength) {
    throw std::invalid_argument("An INI value cannot be longer than " + std::to_string(MaxValueLength) +
                                " characters (key \"" + key + "\")");
  }
  // The key is trimmed the same way a read would trim it.
  std::string line = std::string(TrimBlanks(key)) + "=" + ProtectValue(value);
  // The closure captures this and copies of the names and the line, so it stays valid while it
  // waits for EndUpdate.
  Modify([this, section, key, line = std::move(line)] {
    Range range;
    if (!FindSection(section, range)) {
      // A blank line is added to separate the new section from a non-blank last line.
      if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) lines_.emplace_back();
      lines_.push_back("[" + section + "]");
      lines_.push_back(line);
    } else if (const std::size_t index = FindKey(range, key); index != npos) {
      lines_[index] = line;
    } else {
      // After the section's last non-blank line, so a blank separator stays last.
      std::size_t insertAt = range.end;
      while (insertAt > range.header + 1 && TrimBlanks(lines_[insertAt - 1]).empty()) --insertAt;
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    }
    return true;
  });
}

void TMyIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  // Written in decimal, which ReadInteger reads back only within the 32-bit range.
  WriteString(section, key, std::to_string(value));
}

void TMyIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TMyIniFile::SectionExists(const std::string& section) const {
  Load();
  Range range;
  return FindSection(section, range);
}

bool TMyIniFile::ValueExists(const std::string& section, const std::string& key) const {
  Load();
  Range range;
  return FindSection(section, range) && FindKey(range, key) != npos;
}

std::vector<std::string> TMyIniFile::ReadSections() const {
  Load();
  std::vector<std::string> sections;
  std::string_view name;
  for (const auto& line : lines_) {
    if (!IsSectionHeader(line, name)) continue;
    bool seen = false;
    // Headers that differ only in letter case are listed once, spelt as first seen.
    for (const auto& known : sections) seen = seen || SameTextAscii(known, name);
    if (!seen) sections.emplace_back(name);
  }
  return sections;
}

std::vector<std::string> TMyIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  for (auto& [key, value] : ReadSectionValues(section)) keys.push_back(std::move(key));
  return keys;
}

std::vector<std::pair<std::string, std::string>> TMyIniFile::ReadSectionValues(
    const std::string& section) const {
  Load();
  std::vector<std::pair<std::string, std::string>> values;
  Range range;
  if (!FindSection(section, range)) return values;
  std::string_view k, v;
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    // Lines without '=' or with an empty key are skipped; for a duplicate key, the first value
    // wins.
    if (IsComment(lines_[i]) || !SplitKeyLine(lines_[i], k, v) || k.empty()) continue;
    bool seen = false;
    for (const auto& known : values) seen = seen || SameTextAscii(known.first, k);
    if (!seen) values.emplace_back(std::string(k), std::string(Utf8Left(StripQuotes(v), MaxValueLength)));
  }
  return values;
}

void TMyIniFile::EraseSection(const std::string& section) {
  Modify([this, section] {
    Range range;
    if (!FindSection(section, range)) return false;
    // Erases the header and every line up to the next header, comments and blank lines included;
    // only the first section of that name is removed.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range.end));
    return true;
  });
}

void TMyIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Modify([this, section, key] {
    Range range;
    if (!FindSection(section, range)) return false;
    const std::size_t index = FindKey(range, key);
    // Returning false when nothing was removed spares the file a rewrite.
    if (index == npos) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  });
}

}  // namespace larkspan

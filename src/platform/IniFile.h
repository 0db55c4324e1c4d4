#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/UpdateScope.h"

namespace larkspan {

// An INI file with the semantics of Windows private-profile files, so that
// session files written on Windows load unchanged:
// - section and key names are compared without regard to ASCII letter case,
//   and the first occurrence of a duplicate wins;
// - names and values are trimmed, and one pair of matching surrounding quotes
//   (' or ") is stripped from a value;
// - a write updates the key's line in place, appends a new key after the last
//   line of its section, and appends a missing section at the end, keeping
//   every other line as it was;
// - values are read up to MaxValueLength characters (longer ones are cut).
// Files are read as UTF-8 (with or without BOM), UTF-16LE with BOM, or
// otherwise Windows-1252; they are written as UTF-8 with CR LF line ends.
// The file is read again whenever it changed on disk since the last read;
// every write re-reads it under the file's lock (TFileLock) and replaces it
// atomically, so two writers never lose each other's keys. Writes between
// BeginUpdate and EndUpdate (see TIniFileUpdate) are applied together: one
// locked re-read and one replacement of the file for all of them, so a save
// of many keys is all or nothing and costs one write.
//
// A value that the reader would change (blanks at either end, or enclosed
// in a pair of quotes) is written between double quotes, which the reader
// strips again, so that every written value reads back exactly.
class TMyIniFile {
public:
  static constexpr std::size_t MaxValueLength = 307200;

  explicit TMyIniFile(std::string fileName);
  // Waiting writes refer to their object.
  TMyIniFile(const TMyIniFile&) = delete;
  TMyIniFile& operator=(const TMyIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal or "0x" hexadecimal; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // An integer, non-zero meaning true; anything else gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  // Throws std::invalid_argument for a value holding a line break, which the
  // one-line format cannot keep, or longer than MaxValueLength characters,
  // which the reader would cut.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // 1 / 0

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // key names
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;

  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

  // Writes made until the matching EndUpdate wait and are then applied, in
  // order, in one locked read-modify-write. Reads meanwhile see the file as
  // it is on disk. Updates nest; the outermost EndUpdate writes.
  void BeginUpdate();
  void EndUpdate();
  // Drops every waiting write and ends the update.
  void CancelUpdate();

private:
  struct Range {
    std::size_t header = 0;  // index of the [section] line
    std::size_t end = 0;     // one past the section's last line
  };

  void Load() const;
  void Save();
  // Runs `change` on the file as it is on disk now, under the write lock,
  // and saves when it returns true; inside an update it waits for EndUpdate.
  void Modify(std::function<bool()> change);
  void Apply(const std::vector<std::function<bool()>>& changes);
  bool FindSection(const std::string& section, Range& range) const;
  // Index of the key's line within the range, or npos.
  std::size_t FindKey(const Range& range, const std::string& key) const;

  std::string fileName_;
  mutable std::vector<std::string> lines_;
  mutable bool loaded_ = false;
  mutable bool utf8Bom_ = false;
  mutable std::timespec stamp_{};
  mutable long long size_ = -1;
  mutable unsigned long long inode_ = 0;
  int updateDepth_ = 0;
  std::vector<std::function<bool()>> pending_;
};

// One atomic save of many keys of an INI file.
using TIniFileUpdate = TUpdateScope<TMyIniFile>;

}  // namespace larkspan

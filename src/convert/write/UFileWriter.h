#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "convert/write/UDataWriter.h"
#include "platform/data/FieldType.h"

namespace larkspan {

// How a file writer's text reaches the file.
enum class TFileEncoding {
  Utf8,     // no byte order mark
  Utf8Bom,  // EF BB BF first
  Utf16LE,  // FF FE first
  Utf16BE,  // FE FF first
};

// The encoding an encoding name stands for (letter case aside):
//   "" (no choice made), "ANSI", any name holding "UTF-8"  -> UTF-8;
//   "UTF-8 + BOM" (a "UTF-8" name that holds "BOM")         -> UTF-8 + BOM;
//   "Unicode"                                               -> UTF-16LE;
//   "Unicode Big Endian"                                    -> UTF-16BE.
// UTF-8 is what the database command-line clients read, and this system
// has no ANSI code page: its locale's text is UTF-8. Any other name fails
// with std::invalid_argument rather than writing a file nobody can read.
TFileEncoding FileEncodingFromName(std::string_view name);

// A writer into a file: the file name as given and as resolved (date
// tokens put in), its encoding, the field names written, and what it knows
// of the source (its field names and data types).
class TFileWriter : public TDataWriter {
 public:
  // Remembers the name and resolves its date tokens ("#yyyy#", ...) with
  // the clock of this call.
  void SetFileName(const std::string& fileName);
  // Takes the name as it is: for names built from data (a table name may
  // hold "#").
  void SetExactFileName(const std::string& fileName);
  const std::string& FileName() const { return fileName_; }
  const std::string& ResolvedFileName() const { return resolvedFileName_; }

  // Fails with std::invalid_argument for a name FileEncodingFromName does
  // not know, keeping the encoding it had.
  void SetEncoding(const std::string& encodingName);
  const std::string& EncodingName() const { return encodingName_; }
  TFileEncoding Encoding() const { return encoding_; }

  void SetWriteFieldNames(const TStringList& names) { writeFieldNames_ = names; }
  TStringList GetWriteFieldNames() const override { return writeFieldNames_; }
  // "To File: " + the resolved file name.
  std::string GetDescription() const override;
  // Copies the source's field names and field data types.
  void InitBySourceTableStruct(TTableStruct& source) override;

  const TStringList& SourceFieldNames() const { return sourceFieldNames_; }
  // The source data type of a field (names compare without regard to
  // letter case); ftUnknown for a name the source does not have.
  data::TFieldType SourceFieldType(std::string_view name) const;
  // The source table's name ("" for a query).
  const std::string& SourceName() const { return sourceName_; }

 protected:
  const std::unordered_map<std::string, data::TFieldType>& SourceFieldTypes() const {
    return sourceFieldTypes_;
  }

 private:
  std::string sourceName_;
  std::unordered_map<std::string, data::TFieldType> sourceFieldTypes_;
  std::string encodingName_;
  TFileEncoding encoding_ = TFileEncoding::Utf8;
  std::string fileName_;
  std::string resolvedFileName_;
  TStringList writeFieldNames_;
  TStringList sourceFieldNames_;
};

}  // namespace larkspan

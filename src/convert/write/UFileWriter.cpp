/*
 * Maps encoding names to encodings and keeps a file writer's file name, its encoding and what it
 * learned of the source table.
 */
#include "convert/write/UFileWriter.h"

#include <stdexcept>

#include "parse/UValueTextUtil.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {

TFileEncoding FileEncodingFromName(std::string_view name) {
  const std::string lower = AsciiLower(TrimBlanks(name));
  // UTF-8 is tested first and as a substring, so "UTF-8 + BOM" and "utf-8 bom" both give Utf8Bom
  // while " UTF-8 " gives Utf8; the other names must match whole after trimming and lower-casing.
  if (lower.find("utf-8") != std::string::npos)
    return lower.find("bom") != std::string::npos ? TFileEncoding::Utf8Bom : TFileEncoding::Utf8;
  if (lower.empty() || lower == "ansi") return TFileEncoding::Utf8;
  if (lower == "unicode") return TFileEncoding::Utf16LE;
  if (lower == "unicode big endian") return TFileEncoding::Utf16BE;
  throw std::invalid_argument("Unknown file encoding \"" + std::string(name) +
                              "\"; known are UTF-8, UTF-8 + BOM, Unicode, Unicode Big Endian "
                              "and ANSI");
}

void TFileWriter::SetFileName(const std::string& fileName) {
  fileName_ = fileName;
  resolvedFileName_ = ReplaceDateTokens(fileName);
}

void TFileWriter::SetExactFileName(const std::string& fileName) {
  fileName_ = fileName;
  resolvedFileName_ = fileName;
}

void TFileWriter::SetEncoding(const std::string& encodingName) {
  // The name is stored only after FileEncodingFromName returns, so a throw leaves both the
  // encoding and its name as they were.
  encoding_ = FileEncodingFromName(encodingName);
  encodingName_ = encodingName;
}

std::string TFileWriter::GetDescription() const { return "To File: " + resolvedFileName_; }

void TFileWriter::InitBySourceTableStruct(TTableStruct& source) {
  sourceName_ = source.TableName;
  sourceFieldNames_ = source.FieldNames;
  // Cleared so that a second source does not leave behind types of fields it lacks.
  sourceFieldTypes_.clear();
  for (const std::string& name : source.FieldNames.Lines())
    sourceFieldTypes_[name] = source.FieldDataType(name);
}

data::TFieldType TFileWriter::SourceFieldType(std::string_view name) const {
  if (const auto found = sourceFieldTypes_.find(std::string(name)); found != sourceFieldTypes_.end())
    return found->second;
  // With no exact match, a scan compares without letter case, so "ID" finds a source field named
  // "id".
  for (const auto& [sourceName, type] : sourceFieldTypes_)
    if (SameTextAscii(sourceName, name)) return type;
  return data::TFieldType::ftUnknown;
}

}  // namespace larkspan

/*
 * Keeps the working description of one side of a conversion. Field data types sit in a map keyed
 * by the lower-cased name, so lookups ignore ASCII case. Dates are detected by a parser chosen by
 * kind: the generic one until SetDBType installs another. The three sample readers treat the
 * position of a field in FieldNames as its sample column. Each reader checks that column with
 * CheckSampleColumn and can throw partway through, leaving earlier fields already changed.
 */
#include "schema/UTableStruct.h"

#include <stdexcept>
#include <unordered_map>

#include "parse/UDateFormatParser.h"
#include "parse/UDateFormatParserFactory.h"
#include "parse/UParseText.h"
#include "platform/Utf8.h"
#include "schema/UFieldClasses.h"
#include "schema/USampleColumnTests.h"

namespace larkspan {

namespace {

// Compared with SameTextAscii, so any letter case asks for detection.
constexpr std::string_view kAutoDetect = "auto detect";

// Fails when a field's position lies beyond the sampled columns.
void CheckSampleColumn(std::string_view reader, const std::string& field, std::size_t index,
                       const TSampleRows& samples) {
  // The count comes from the first row only; each caller returns early on empty samples, so
  // front() is always reached with a row.
  const std::size_t count = samples.front().size();
  // With 3 sampled columns, index 3 fails and index 2 passes.
  if (index + 1 > count) {
    throw std::runtime_error("TTableStruct." + std::string(reader) + ", FieldName: " + field +
                             " FieldIndex: " + std::to_string(index) + " > " +
                             " Source Column Count: " + std::to_string(count) + " - 1");
  }
}

// A detected catalogue format that a file column can use as its date format.
bool IsUsableFileFormat(std::string_view format) {
  // Rejects "CANNOT DETECT" (any case) and anything containing "EXCEL" (any case), but only the
  // exact texts "yyyymm" and "yymmdd".
  return !SameTextAscii(format, "CANNOT DETECT") && !parsetext::ContainsNoCase(format, "EXCEL") &&
         format != "yyyymm" && format != "yymmdd";
}

}  // namespace

// Field names compare without regard to ASCII letter case: the map is keyed
// by the lower-cased name.
struct TTableStruct::TFieldTypes {
  std::unordered_map<std::string, data::TFieldType> byName;
};

TTableStruct::TTableStruct()
    : parser_(std::make_unique<TDateFormatParser>()),
      fieldTypes_(std::make_unique<TFieldTypes>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::SetDBType(const std::string& kind) {
  // An unchanged kind keeps the current parser; at first dbType_ is empty, so SetDBType("") keeps
  // the generic one.
  if (kind == dbType_ && parser_) return;
  parser_ = NewDateFormatParser(kind);
  dbType_ = kind;
}

data::TFieldType TTableStruct::FieldDataType(std::string_view name) const {
  const auto found = fieldTypes_->byName.find(AsciiLower(name));
  return found == fieldTypes_->byName.end() ? data::TFieldType::ftUnknown : found->second;
}

void TTableStruct::SetFieldDataType(std::string_view name, data::TFieldType type) {
  // emplace fails on an existing lower-cased key, so setting "Id" and then "ID" throws.
  if (!fieldTypes_->byName.emplace(AsciiLower(name), type).second) {
    throw std::runtime_error("Duplicates not allowed: " + std::string(name));
  }
}

void TTableStruct::ReplaceFieldDataType(std::string_view name, data::TFieldType type) {
  // operator[] inserts or overwrites, so this never throws on a duplicate.
  fieldTypes_->byName[AsciiLower(name)] = type;
}

bool TTableStruct::HasFieldDataTypes() const { return !fieldTypes_->byName.empty(); }

void TTableStruct::ClearFieldDataTypes() { fieldTypes_->byName.clear(); }

// Resets LoadType to its initial "Replace"; the kind and the parser stay.
void TTableStruct::Clear() {
  Schema.clear();
  TableName.clear();
  UpdateKey.clear();
  DateFormats.Clear();
  NullTexts.Clear();
  NumberFields.Clear();
  AllFieldNames.Clear();
  FieldDBTypes.Clear();
  FieldNames.Clear();
  ClearFieldDataTypes();
  LoadType = "Replace";
}

void TTableStruct::SetFieldNames(const TStringList& names) { FieldNames = names; }

TStringList TTableStruct::GetFieldDataTypeNames() const {
  TStringList names;
  // Lists only the names in FieldNames; a name without a type gets the name of ftUnknown.
  for (const std::string& field : FieldNames.Lines()) {
    names.SetValue(field, data::FieldTypeName(FieldDataType(field)));
  }
  return names;
}

bool TTableStruct::IsDateTimeField(std::string_view name) const {
  return IsDateTimeFieldType(FieldDataType(name));
}

bool TTableStruct::HasAutoDetectDateFormat() const {
  for (std::size_t i = 0; i < DateFormats.Count(); ++i) {
    if (SameTextAscii(DateFormats.ValueFromIndex(i), kAutoDetect)) return true;
  }
  return false;
}

void TTableStruct::ReadSourceSample(const TSampleRows& samples) {
  // Nothing changes with no formats or no samples.
  if (DateFormats.Empty() || samples.empty()) return;
  for (std::size_t i = 0; i < DateFormats.Count(); ++i) {
    if (!SameTextAscii(DateFormats.ValueFromIndex(i), kAutoDetect)) continue;
    const std::string field = DateFormats.Name(i);
    // The field's position in FieldNames is its sample column.
    const int index = FieldNames.IndexOf(field);
    // A format kept for a field that no longer takes part is left alone.
    if (index < 0) continue;
    // Throws before this field's format changes; formats of earlier fields are already replaced.
    CheckSampleColumn("ReadSourceSample", field, static_cast<std::size_t>(index), samples);
    DateFormats.SetValue(field,
                         parser_->DetectFormatFromSample(samples, static_cast<std::size_t>(index)));
  }
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& samples) {
  // Empty samples leave both lists as they were.
  if (samples.empty()) return;
  // Both lists start afresh, so entries from an earlier call never survive.
  DateFormats.Clear();
  NumberFields.Clear();
  for (std::size_t i = 0; i < FieldNames.Count(); ++i) {
    const std::string& field = FieldNames[i];
    CheckSampleColumn("ReadSourceSampleForToFile", field, i, samples);
    const std::string format = parser_->DetectFileFormatFromSample(samples, i);
    // A column taken as a date is never listed as a number.
    if (IsUsableFileFormat(format)) {
      DateFormats.SetValue(field, parser_->ToDBFormat(format));
    } else if (IsNumericSampleColumn(samples, i)) {
      NumberFields.Add(field);
    }
  }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& samples) {
  using enum data::TFieldType;
  ClearFieldDataTypes();
  // Every field starts as ftString, so without samples all are strings; ReplaceFieldDataType
  // avoids throwing on a repeated name.
  for (const std::string& field : FieldNames.Lines()) ReplaceFieldDataType(field, ftString);
  if (samples.empty()) return;
  for (std::size_t i = 0; i < FieldNames.Count(); ++i) {
    const std::string& field = FieldNames[i];
    CheckSampleColumn("ReadSourceSampleForFieldTypes", field, i, samples);
    // Long text is tested first, so memo wins over date and number.
    if (IsLongTextSampleColumn(samples, i)) {
      ReplaceFieldDataType(field, ftMemo);
      continue;
    }
    const std::string format = parser_->DetectFileFormatFromSample(samples, i);
    if (IsUsableFileFormat(format)) {
      // A database format with "ff" (fractional seconds) gives a time stamp.
      const bool fraction = parser_->ToDBFormat(format).find("ff") != std::string::npos;
      ReplaceFieldDataType(field, fraction ? ftTimeStamp : ftDateTime);
    } else if (IsIntegerSampleColumn(samples, i)) {
      ReplaceFieldDataType(field, ftInteger);
    } else if (IsFloatSampleColumn(samples, i)) {
      ReplaceFieldDataType(field, ftFloat);
    }
  }
}

}  // namespace larkspan

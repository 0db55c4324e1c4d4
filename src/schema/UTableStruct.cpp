#include "schema/UTableStruct.h"

#include <stdexcept>
#include <unordered_map>

#include "core/URttiUtil.h"
#include "parse/UDateFormatParser.h"
#include "platform/Utf8.h"
#include "schema/UFieldClasses.h"

namespace larkspan {

namespace {

constexpr std::string_view kAutoDetect = "auto detect";

std::unique_ptr<TDateFormatParser> NewDateFormatParser(const std::string& kind) {
  if (kind.empty()) return std::make_unique<TDateFormatParser>();
  return TRttiUtil::CreateObjectOf<TDateFormatParser>(GetKindClassName(kind, "DateFormatParser"),
                                                      "TDateFormatParser");
}

}  // namespace

// Field names compare without regard to ASCII letter case: the map is keyed
// by the lower-cased name.
struct TTableStruct::TFieldTypes {
  std::unordered_map<std::string, data::TFieldType> byName;
};

TTableStruct::TTableStruct()
    : parser_(std::make_unique<TDateFormatParser>()), fieldTypes_(std::make_unique<TFieldTypes>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::SetDBType(const std::string& kind) {
  if (kind == dbType_ && parser_) return;
  parser_ = NewDateFormatParser(kind);
  dbType_ = kind;
}

data::TFieldType TTableStruct::FieldDataType(std::string_view name) const {
  const auto found = fieldTypes_->byName.find(AsciiLower(name));
  return found == fieldTypes_->byName.end() ? data::TFieldType::ftUnknown : found->second;
}

void TTableStruct::SetFieldDataType(std::string_view name, data::TFieldType type) {
  if (!fieldTypes_->byName.emplace(AsciiLower(name), type).second) {
    throw std::runtime_error("Duplicates not allowed: " + std::string(name));
  }
}

bool TTableStruct::HasFieldDataTypes() const { return !fieldTypes_->byName.empty(); }

void TTableStruct::ClearFieldDataTypes() { fieldTypes_->byName.clear(); }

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

}  // namespace larkspan

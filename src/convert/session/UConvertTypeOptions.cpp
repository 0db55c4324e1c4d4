/*
 * Builds and compares the kind of a session. A kind string such as "TableToTable" is split into
 * source and destination types, or all four fields are read from a session file's detected
 * section. The shape predicates classify a kind by whether each side's type contains "Set". Reads
 * and writes go through the INI object that the caller passes in.
 */
#include "convert/session/UConvertTypeOptions.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace larkspan {

void TConvertTypeOptions::FillTypesFromConvertType() {
  // Splits at the first "To" only and fills just the fields that are still empty, so types already
  // read from a file win over the kind text. "TableSetToTableSet" gives "TableSet" on both sides;
  // a kind without "To" leaves both fields untouched.
  const auto to = ConvertType.find("To");
  if (to == std::string::npos) return;
  if (SourceType.empty()) SourceType = ConvertType.substr(0, to);
  if (DestType.empty()) DestType = ConvertType.substr(to + 2);
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateByConvertType(
    const std::string& convertType) {
  auto options = std::make_unique<TConvertTypeOptions>();
  options->ConvertType = convertType;
  options->FillTypesFromConvertType();
  return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateBySessionFile(const std::string& fileName) {
  auto options = std::make_unique<TConvertTypeOptions>();
  // With no section found nothing is loaded, the types stay empty, and the result is nullptr.
  const std::string section = DetectSessionSection(fileName);
  if (!section.empty()) options->LoadSessionOptions(fileName, section);
  // Types are not derived from ConvertType here, so a section that names only a kind also yields
  // nullptr.
  if (options->SourceType.empty() || options->DestType.empty()) return nullptr;
  return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const {
  auto copy = std::make_unique<TConvertTypeOptions>(*this);
  // The copy has its types filled from ConvertType when they were empty.
  copy->FillTypesFromConvertType();
  return copy;
}

std::string TConvertTypeOptions::DescribeConvertType() const {
  return "ConvertType: " + ConvertType + ", SourceType: " + SourceType + ", DestType: " + DestType +
         ", SourceStoreType: " + SourceStoreType;
}

// A set source with a single destination is N to 1; a single source with a set destination matches
// none of the three predicates.
bool TConvertTypeOptions::Is1To1() const { return !IsSetType(SourceType) && !IsSetType(DestType); }
bool TConvertTypeOptions::IsNTo1() const { return IsSetType(SourceType) && !IsSetType(DestType); }
bool TConvertTypeOptions::IsNToN() const { return IsSetType(SourceType) && IsSetType(DestType); }

void TConvertTypeOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, "ConvertType", ConvertType);
  ini.WriteString(section, "SourceType", SourceType);
  ini.WriteString(section, "DestType", DestType);
  ini.WriteString(section, "SourceStoreType", SourceStoreType);
}

void TConvertTypeOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  ConvertType = ini.ReadString(section, "ConvertType", "");
  SourceType = ini.ReadString(section, "SourceType", "");
  DestType = ini.ReadString(section, "DestType", "");
  SourceStoreType = ini.ReadString(section, "SourceStoreType", "");
}

bool TConvertTypeOptions::SameAs(const TDataConvertModel& other) const {
  // A model of another class fails the cast and compares unequal.
  const auto* that = dynamic_cast<const TConvertTypeOptions*>(&other);
  return that && ConvertType == that->ConvertType && SourceType == that->SourceType &&
         DestType == that->DestType && SourceStoreType == that->SourceStoreType;
}

}  // namespace larkspan

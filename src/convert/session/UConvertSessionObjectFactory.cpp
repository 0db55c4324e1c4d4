/*
 * Maps kinds of session, and of source and destination, to the classes that implement them, and
 * builds sessions and their option models from those maps. The source and destination tables are
 * keyed by role, then by type, and give a class name that TRttiUtil creates by name. File
 * extensions map to kinds, and kinds map to session file settings. NewSession builds the session,
 * whose constructor calls back into the New…Options methods here. LoadSession picks the kind from
 * the file or its extension before anything loads.
 */
#include "convert/session/UConvertSessionObjectFactory.h"

#include <filesystem>
#include <stdexcept>

#include "convert/options/U1ItemDestSetOptions.h"
#include "convert/options/U1ItemSourceSetOptions.h"
#include "convert/options/UItemMapOptions.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UNToNItemMapOptions.h"
#include "core/URttiUtil.h"

namespace larkspan {
namespace {

// There are two distinct failures: the role has no table at all, or its table has no class for the
// type (Value returns an empty name). For example, GetSourceTypeClass("Csv", "SourceOptions") with
// no Csv entry fails with "Result Empty Error SourceType/ClassType: Csv/SourceOptions".
std::string LookUp(const std::map<std::string, TStringList>& table, const std::string& type,
                   const std::string& role, const char* operation, const char* side) {
  const std::string context = std::string("TConvertSessionObjectFactory.") + operation;
  const auto it = table.find(role);
  if (it == table.end()) {
    throw std::runtime_error(context + " TryGetValue False Error " + side + "/ClassType: " + type + "/" + role);
  }
  const std::string name = it->second.Value(type);
  if (name.empty()) {
    throw std::runtime_error(context + " Result Empty Error " + side + "/ClassType: " + type + "/" + role);
  }
  return name;
}

}  // namespace

void TConvertSessionObjectFactory::Initialize() {
  RegisterFileTypes();
  RegisterSessionFileSettings();
  RegisterFormClasses();
  RegisterTypeClasses();
}

void TConvertSessionObjectFactory::AddSourceTypeClass(const std::string& type, const std::string& role,
                                                      const std::string& className) {
  SourceTypeClasses[role].SetValue(type, className);
}

void TConvertSessionObjectFactory::AddDestTypeClass(const std::string& type, const std::string& role,
                                                    const std::string& className) {
  DestTypeClasses[role].SetValue(type, className);
}

std::string TConvertSessionObjectFactory::GetSourceTypeClass(const std::string& sourceType,
                                                             const std::string& role) const {
  return LookUp(SourceTypeClasses, sourceType, role, "GetSourceTypeClass", "SourceType");
}

std::string TConvertSessionObjectFactory::GetDestTypeClass(const std::string& destType,
                                                           const std::string& role) const {
  return LookUp(DestTypeClasses, destType, role, "GetDestTypeClass", "DestType");
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(const std::string& convertType) const {
  const auto it = SessionFileSettings.find(convertType);
  // An unknown kind gets a default-constructed setting, not an error.
  return it == SessionFileSettings.end() ? TSessionFileSetting{} : it->second;
}

std::string TConvertSessionObjectFactory::GetConvertTypeByExt(const std::string& ext) const {
  // Linear search in which the first match wins. Callers here pass std::filesystem's extension(),
  // which keeps the leading dot and is empty for a name without one; no match gives an empty kind.
  for (std::size_t i = 0; i < FileTypes.Count(); ++i) {
    if (FileTypes.Name(i) == ext) return FileTypes.ValueFromIndex(i);
  }
  return {};
}

bool TConvertSessionObjectFactory::IsRegisteredConvertType(const std::string& convertType) const {
  // A kind counts as registered only when it has a session file setting; the extension and class
  // tables play no part.
  return SessionFileSettings.contains(convertType);
}

bool TConvertSessionObjectFactory::IsFileType(const std::string& type) {
  // Exact, case-sensitive comparison against a fixed list of eight names, so "csv" is not a file
  // type.
  for (const char* fileType : {"Txt", "Csv", "Tsv", "Ini", "Excel", "Xml", "Json", "Rdf"}) {
    if (type == fileType) return true;
  }
  return false;
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& fileName) const {
  // Extensions compare exactly: letter case counts.
  return !GetConvertTypeByExt(std::filesystem::path(fileName).extension().string()).empty();
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::NewSession(
    std::unique_ptr<TConvertTypeOptions> options) const {
  // The setting is read before options is moved into the session, because options is empty after
  // the move.
  const TSessionFileSetting setting = GetSessionFileSetting(options->ConvertType);
  auto session = std::make_unique<TConvertSession>(std::move(options), *this);
  session->SetSessionFileSetting(setting);
  return session;
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(
    const std::string& sourceType) const {
  // The role picks the table, the source type picks the class, and TRttiUtil creates it by its
  // qualified name as a TSourceOptions.
  return TRttiUtil::CreateObjectOf<TSourceOptions>(
      GetQualifiedClassName(GetSourceTypeClass(sourceType, "SourceOptions")), "TSourceOptions");
}

std::unique_ptr<TSourceSetChoiceOptions> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(
    const std::string& sourceType) const {
  return TRttiUtil::CreateObjectOf<TSourceSetChoiceOptions>(
      GetQualifiedClassName(GetSourceTypeClass(sourceType, "SourceSetChoiceOptions")),
      "TSourceSetChoiceOptions");
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewSourceSetOptions(
    const TConvertTypeOptions& options) const {
  // A 1-to-1 kind keeps the source type itself. The set kinds use the set's item type and pass a
  // role string that tells N-to-1 from N-to-N.
  if (options.Is1To1()) return std::make_unique<T1ItemSourceSetOptions>(*this, options.SourceType);
  const std::string itemType = GetSetItemType(options.SourceType);
  if (options.IsNTo1())
    return std::make_unique<TNItemSourceSetOptions>(*this, itemType, "SetTypeNTo1");
  if (options.IsNToN())
    return std::make_unique<TNItemSourceSetOptions>(*this, itemType, "SetTypeNToN");
  // Kind options that match none of the three shapes fail, and the message describes the kind.
  throw std::runtime_error(
      "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: " +
      options.DescribeConvertType());
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(
    const std::string& destType) const {
  return TRttiUtil::CreateObjectOf<TDestOptions>(
      GetQualifiedClassName(GetDestTypeClass(destType, "DestOptions")), "TDestOptions");
}

std::unique_ptr<TDestSetContainOptions> TConvertSessionObjectFactory::NewDestSetContainOptions(
    const std::string& destType) const {
  return TRttiUtil::CreateObjectOf<TDestSetContainOptions>(
      GetQualifiedClassName(GetDestTypeClass(destType, "DestSetContainOptions")),
      "TDestSetContainOptions");
}

std::unique_ptr<TDestSetOptions> TConvertSessionObjectFactory::NewDestSetOptions(
    const TConvertTypeOptions& options) const {
  // N-to-1 uses the same single-destination set as 1-to-1.
  if (options.Is1To1() || options.IsNTo1())
    return std::make_unique<T1ItemDestSetOptions>(*this, options.DestType);
  if (options.IsNToN())
    return std::make_unique<TNItemDestSetOptions>(*this, GetSetItemType(options.DestType));
  throw std::runtime_error(
      "TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: " +
      options.DescribeConvertType());
}

std::unique_ptr<TItemMapOptions> TConvertSessionObjectFactory::NewItemMapOptions(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1()) return std::make_unique<T1To1ItemMapOptions>();
  if (options.IsNTo1()) return std::make_unique<TNTo1ItemMapOptions>();
  if (options.IsNToN()) {
    // Only N-to-N item maps get column options, one for each side.
    return std::make_unique<TNToNItemMapOptions>(NewItemMapSourceColumnOptions(options.SourceType),
                                                 NewItemMapDestColumnOptions(options.DestType));
  }
  throw std::runtime_error(
      "TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: " +
      options.DescribeConvertType());
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadSession(const std::string& fileName) {
  std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::CreateBySessionFile(fileName);
  const std::string byExtension =
      GetConvertTypeByExt(std::filesystem::path(fileName).extension().string());
  // A null result means the file gave no kind options, so they are built from the extension's kind
  // instead.
  if (!options) options = TConvertTypeOptions::CreateByConvertType(byExtension);
  // A kind this program does not know would load as something it is not.
  const std::string& kind = options->ConvertType.empty() ? byExtension : options->ConvertType;
  if (!IsRegisteredConvertType(kind)) {
    // For example, a file with no ConvertType and an unlisted extension has an empty kind and gets
    // the "not a session file" message.
    if (kind.empty()) {
      throw std::runtime_error("\"" + fileName + "\" is not a session file: neither its section nor its "
                               "extension names a kind of session");
    }
    throw std::runtime_error("Session file \"" + fileName + "\": key \"ConvertType\" has an unknown value \"" +
                             kind + "\"");
  }
  // Filled before NewSession, which looks up the session file setting by this value.
  if (options->ConvertType.empty()) options->ConvertType = kind;
  std::unique_ptr<TConvertSession> session = NewSession(std::move(options));
  // LoadFromFile runs CheckSessionFile and each model's load, so a damaged file still fails here.
  // The session built for it is then freed by its unique_ptr as the exception leaves.
  session->LoadFromFile(fileName);
  return session;
}

}  // namespace larkspan

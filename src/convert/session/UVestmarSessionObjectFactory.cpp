/*
 * Fills the registry for four database-to-database kinds. File extensions are mapped to kind
 * names, each kind gets its file settings, and each source and destination type gets a class for
 * each role. The option class registrations come after the role tables. Many-to-many item map
 * columns are created only for "TableSet", by qualified class name.
 */
#include "convert/session/UVestmarSessionObjectFactory.h"

#include <stdexcept>

#include "convert/options/UDestOptionClassInit.h"
#include "convert/options/UItemMapColumnOptions.h"
#include "convert/options/UItemMapOptionClassInit.h"
#include "convert/options/USourceOptionClassInit.h"
#include "core/URttiUtil.h"

namespace larkspan {

void TVestmarSessionObjectFactory::RegisterFileTypes() {
  // Each entry is "extension=kind" with the dot kept, and each kind here also has a settings entry
  // below.
  FileTypes.Add(".uld=TableToTable");
  FileTypes.Add(".ulq=QueryToTable");
  FileTypes.Add(".uls=TableSetToTable");
  FileTypes.Add(".ula=TableSetToTableSet");
}

void TVestmarSessionObjectFactory::RegisterSessionFileSettings() {
  // Fields follow TSessionFileSetting in order: recently-used subkey, filter, default extension
  // without the dot, and INI section. Every kind here uses "Load", the section
  // DetectSessionSection reports for a "[load]" marker.
  SessionFileSettings["TableToTable"] = {"TableSessions", "Import From Table Session(*.uld)|*.uld", "uld", "Load"};
  SessionFileSettings["QueryToTable"] = {"QuerySessions", "Import From Query Session(*.ulq)|*.ulq", "ulq", "Load"};
  SessionFileSettings["TableSetToTableSet"] = {"AllSessions", "Batch Table Import Session(*.ula)|*.ula", "ula",
                                               "Load"};
  SessionFileSettings["TableSetToTable"] = {
      "SimilarTablesSessions", "Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls", "Load"};
}

void TVestmarSessionObjectFactory::RegisterTypeClasses() {
  struct Entry {
    const char* type;
    const char* role;
    const char* className;
  };
  // "_Origin" types (GetOriginType appends the suffix) get the table and query packages and
  // controllers, while plain types get the show-data ones. Both forms map to the same options
  // classes. Only "Table" has set-choice roles; "Query" has none.
  static constexpr Entry kSource[] = {
      {"Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
      {"Query_Origin", "SourceUIPackage", "QuerySourceUIPackage"},
      {"Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
      {"Query", "SourceUIPackage", "ShowDataSourceUIPackage"},
      {"Table_Origin", "SourceOptions", "TableSourceOptions"},
      {"Query_Origin", "SourceOptions", "QuerySourceOptions"},
      {"Table", "SourceOptions", "TableSourceOptions"},
      {"Query", "SourceOptions", "QuerySourceOptions"},
      {"Table_Origin", "SourceController", "TableSourceController"},
      {"Query_Origin", "SourceController", "QuerySourceController"},
      {"Table", "SourceController", "ShowDataSourceController"},
      {"Query", "SourceController", "ShowDataSourceController"},
      {"Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage"},
      {"Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
      {"Table", "SourceSetChoiceController", "SchemaChoiceController"},
  };
  for (const auto& entry : kSource) AddSourceTypeClass(entry.type, entry.role, entry.className);
  // Only "Table" is registered on the destination side, so other destination types have no class
  // for these roles.
  static constexpr Entry kDest[] = {
      {"Table", "DestUIPackage", "TableDestUIPackage"},
      {"Table", "DestOptions", "TableDestOptions"},
      {"Table", "DestController", "TableDestController"},
      {"Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
      {"Table", "DestSetContainOptions", "SchemaContainOptions"},
      {"Table", "DestSetContainController", "SchemaContainController"},
  };
  for (const auto& entry : kDest) AddDestTypeClass(entry.type, entry.role, entry.className);
  // These calls follow the role tables, after every type and role entry is in place.
  RegisterSourceOptionClasses();
  RegisterDestOptionClasses();
  RegisterItemMapOptionClasses();
}

std::unique_ptr<TItemMapSourceColumnOptions> TVestmarSessionObjectFactory::NewItemMapSourceColumnOptions(
    const std::string& sourceType) const {
  // "TableSetToTableSet" is the only many-to-many kind registered here, and its source type is
  // "TableSet".
  if (sourceType != "TableSet") {
    throw std::runtime_error("TVestmarSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: " +
                             sourceType);
  }
  // GetQualifiedClassName turns "TableItemMapSourceColumnOptions" into
  // "UTableItemMapSourceColumnOptions.TTableItemMapSourceColumnOptions", and CreateObjectOf checks
  // the result against the base class named in its second argument.
  return TRttiUtil::CreateObjectOf<TItemMapSourceColumnOptions>(
      GetQualifiedClassName("TableItemMapSourceColumnOptions"), "TItemMapSourceColumnOptions");
}

std::unique_ptr<TItemMapDestColumnOptions> TVestmarSessionObjectFactory::NewItemMapDestColumnOptions(
    const std::string& destType) const {
  // This mirrors the source side: only "TableSet", the destination type of "TableSetToTableSet",
  // has dest column options.
  if (destType != "TableSet") {
    throw std::runtime_error("TVestmarSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: " +
                             destType);
  }
  // The created object is built from
  // "UTableItemMapDestColumnOptions.TTableItemMapDestColumnOptions" and checked against
  // TItemMapDestColumnOptions.
  return TRttiUtil::CreateObjectOf<TItemMapDestColumnOptions>(
      GetQualifiedClassName("TableItemMapDestColumnOptions"), "TItemMapDestColumnOptions");
}

}  // namespace larkspan

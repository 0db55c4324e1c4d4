#include "convert/session/UVestmarSessionObjectFactory.h"

#include "convert/options/UDestOptionClassInit.h"
#include "convert/options/USourceOptionClassInit.h"

namespace larkspan {

void TVestmarSessionObjectFactory::RegisterFileTypes() {
  FileTypes.Add(".uld=TableToTable");
  FileTypes.Add(".ulq=QueryToTable");
  FileTypes.Add(".uls=TableSetToTable");
  FileTypes.Add(".ula=TableSetToTableSet");
}

void TVestmarSessionObjectFactory::RegisterSessionFileSettings() {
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
  static constexpr Entry kDest[] = {
      {"Table", "DestUIPackage", "TableDestUIPackage"},
      {"Table", "DestOptions", "TableDestOptions"},
      {"Table", "DestController", "TableDestController"},
      {"Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
      {"Table", "DestSetContainOptions", "SchemaContainOptions"},
      {"Table", "DestSetContainController", "SchemaContainController"},
  };
  for (const auto& entry : kDest) AddDestTypeClass(entry.type, entry.role, entry.className);
  RegisterSourceOptionClasses();
  RegisterDestOptionClasses();
}

}  // namespace larkspan

/*
 * Reads the many-to-many source names from the session, trying the current key first and then two
 * older ones.
 */
#include "convert/options/UTableItemMapSourceColumnOptions.h"

#include "convert/options/USourceItemsOptions.h"
#include "platform/IniFile.h"

namespace larkspan {

void TTableItemMapSourceColumnOptions::ReadSessionOptions(const TMyIniFile& ini,
                                                          const std::string& section) {
  TStringList names;
  // The first key that gives a non-empty list wins. If all three are empty, the source names are
  // set to an empty list.
  for (const char* key : {kSelectedItemsKey, "SelectedTables", "Tables"}) {
    names = CommaTextToItems(ini.ReadString(section, key, ""));
    if (!names.Empty()) break;
  }
  SetSourceNames(names);
}

}  // namespace larkspan

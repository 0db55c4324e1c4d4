/*
 * Persists only the name of a source table. Schema and ShowViews are neither written nor read
 * here, and reading falls back to the older "Table" key.
 */
#include "convert/options/USourceTableOptions.h"

#include "platform/IniFile.h"

namespace larkspan {
namespace {

constexpr const char* kSourceTableKey = "SourceTable";
constexpr const char* kOlderTableKey = "Table";

}  // namespace

void TSourceTableOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kSourceTableKey, Table);
}

void TSourceTableOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  Table = ini.ReadString(section, kSourceTableKey, "");
  // When "SourceTable" is blank or absent, a file holding only Table=ORDERS gives Table "ORDERS".
  if (Table.empty()) Table = ini.ReadString(section, kOlderTableKey, "");
}

bool TSourceTableOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSourceTableOptions*>(&other);
  // Schema and ShowViews take no part in the comparison.
  return that && Table == that->Table;
}

}  // namespace larkspan

/*
 * Keeps a run's row window under three session keys and checks the window against a source's row
 * count.
 */
#include "convert/options/UConvertRowsSelectOptions.h"

#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr const char* kRowsTypeKey = "LoadRowsType";
constexpr const char* kRowsToLoadKey = "LoadRows";
constexpr const char* kRowsToSkipKey = "SkipRows";

}  // namespace

bool TConvertRowsSelectOptions::IsPart() const { return AsciiLower(RowsType) == "part"; }

void TConvertRowsSelectOptions::CheckSkipRows(std::int64_t totalRows) const {
  // With Part, 100 rows and RowsToSkip 100 the check throws; with RowsToSkip 99 one row remains
  // and it passes; a totalRows of 0 or -1 never throws.
  if (!IsPart() || totalRows <= 0 || RowsToSkip < totalRows) return;
  throw std::runtime_error("Error: Skip rows (" + std::to_string(RowsToSkip) + ") >= Total rows (" +
                           std::to_string(totalRows) + ")");
}

void TConvertRowsSelectOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kRowsTypeKey, RowsType);
  ini.WriteInteger(section, kRowsToLoadKey, RowsToLoad);
  ini.WriteInteger(section, kRowsToSkipKey, RowsToSkip);
}

void TConvertRowsSelectOptions::ReadSessionOptions(const TMyIniFile& ini,
                                                   const std::string& section) {
  // Missing keys give an empty RowsType, which IsPart does not count as a window, and zero for
  // both counts.
  RowsType = ini.ReadString(section, kRowsTypeKey, "");
  RowsToLoad = ini.ReadInteger(section, kRowsToLoadKey, 0);
  RowsToSkip = ini.ReadInteger(section, kRowsToSkipKey, 0);
}

bool TConvertRowsSelectOptions::SameAs(const TDataConvertModel& other) const {
  // RowsType is compared case-sensitively here, although IsPart ignores case, so "part" and "Part"
  // make two sessions differ.
  const auto* that = dynamic_cast<const TConvertRowsSelectOptions*>(&other);
  return that && RowsType == that->RowsType && RowsToLoad == that->RowsToLoad &&
         RowsToSkip == that->RowsToSkip;
}

}  // namespace larkspan

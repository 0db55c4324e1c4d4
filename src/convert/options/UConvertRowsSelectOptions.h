#pragma once

#include <cstdint>
#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// Which rows of the source a run converts: all of them, or a window of
// RowsToLoad rows after skipping RowsToSkip.
class TConvertRowsSelectOptions : public TDataConvertModel {
 public:
  LARKSPAN_CLASS_NAME(TConvertRowsSelectOptions)

  // "All" or "Part"; only "Part" (any letter case) selects a window.
  std::string RowsType;
  int RowsToLoad = 0;
  int RowsToSkip = 0;

  bool IsPart() const;
  // Fails with "Error: Skip rows (<skip>) >= Total rows (<count>)" when a
  // window skips every row of a source whose row count is known and
  // positive (a count below 0 is unknown; an empty source converts nothing
  // whatever the window).
  void CheckSkipRows(std::int64_t totalRows) const;

  // "LoadRowsType", "LoadRows", "SkipRows".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
};

}  // namespace larkspan

#pragma once

#include <string>
#include <string_view>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// The query of a query source, possibly of several lines.
class TSourceQueryOptions : public TDataConvertModel {
public:
  LARKSPAN_CLASS_NAME(TSourceQueryOptions)

  std::string Sql;

  // "Sql", on one line (see EncodeSqlKeyText).
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  // The queries are equal after trimming blanks at both ends.
  bool SameAs(const TDataConvertModel& other) const override;
};

// The one-line form of a query in the "Sql" key. Every line break is kept:
// CR LF is "{<br>}" (as in older files), a bare CR "{<cr>}", a bare LF
// "{<lf>}". So that these marks are never read into a query that did not
// hold them, a "{<" of the query itself is written "{<{>}". Every "{<" of
// the one-line form thus opens a mark; reading replaces the four marks and
// keeps any other "{<" as it is, so older files read as before.
std::string EncodeSqlKeyText(std::string_view sql);
std::string DecodeSqlKeyText(std::string_view text);

}  // namespace larkspan

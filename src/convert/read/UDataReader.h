#pragma once

#include <cstdint>
#include <string>

#include "platform/Object.h"

namespace larkspan {

// A forward-only row source that hands out one row at a time, every column
// value already turned into text. A NULL is told apart from an empty text
// by IsNull, so that it can arrive as NULL.
//
// Value texts are the same for every server and locale:
// - binary values (binary, varbinary, image, blobs): two upper-case hex
//   digits per byte, no prefix ("0AFF" for 0x0A 0xFF); this is only the
//   transport form, the writers store the bytes (see parse/UHexText.h);
// - dates and times: "yyyy-mm-dd", "hh:nn:ss[.f...]",
//   "yyyy-mm-dd hh:nn:ss[.f...]" and "yyyy-mm-dd hh:nn:ss[.f...] +hh:mm",
//   the fraction with the column's digits (see FormatDateTimeText in
//   parse/UValueTextUtil.h);
// - everything else: the data layer's text (numbers exact, in plain
//   decimal notation; texts as UTF-8; booleans "True"/"False").
// GetValue writes into the caller's string, so a row loop that keeps its
// strings allocates nothing per value once they are large enough.
class TDataReader : public TObject {
public:
  virtual std::int64_t GetRowNo() const { return rowNo_; }
  // " Row " + the current row number.
  virtual void GetPositionText(std::string& text) const;
  virtual bool HasHeader() const { return false; }
  // "DataReader class " + class name + CR LF + " Desc: " + GetDesc.
  virtual void GetDescription(std::string& text) const;
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Opens on the first `count` rows only; the base opens everything.
  virtual void OpenFirst(int count);
  virtual void GotoIndex(std::int64_t index) = 0;
  virtual bool HasNext() const = 0;
  virtual void Next() = 0;
  virtual void GetColumnName(int index, std::string& text) const = 0;
  // The value's text; a NULL reads as an empty text (see IsNull).
  virtual void GetValue(int index, std::string& text) const = 0;
  // The value the run converts: the same text as GetValue here.
  virtual void GetRawValue(int index, std::string& text) const { GetValue(index, text); }
  virtual bool IsNull(int index) const = 0;
  virtual std::int64_t GetRecordCount() const = 0;
  virtual int GetColumnCount() const = 0;
  virtual bool IsTotalUnknown() const { return false; }
  virtual void GetDesc(std::string& text) const = 0;
  virtual void GetBadFileName(std::string& text) const = 0;

protected:
  std::int64_t rowNo_ = 0;
};

}  // namespace larkspan

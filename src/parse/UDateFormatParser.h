#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/UDateFormatCatalogue.h"
#include "parse/UDateFormatDetector.h"
#include "parse/UDateLocaleTranslator.h"
#include "parse/UDateTimeValue.h"
#include "parse/URegExpr.h"
#include "platform/Object.h"

namespace larkspan {

// Knows the date format catalogue in a destination dialect: translates
// catalogue names into the dialect's format texts, detects formats, cleans
// values so that the destination reads them under a format, and parses
// values itself. This base is the parser of kinds without a dialect of their
// own; TMysqlDateFormatParser and TMsSqlDateFormatParser specialise it.
//
// One parser belongs to one table structure and is used from one thread:
// it keeps the value being handled and reusable buffers between calls.
class TDateFormatParser : public TObject {
public:
  LARKSPAN_CLASS_NAME(TDateFormatParser)

  TDateFormatParser();
  ~TDateFormatParser() override;
  TDateFormatParser(const TDateFormatParser&) = delete;
  TDateFormatParser& operator=(const TDateFormatParser&) = delete;

  // A format text -> the dialect's format text (the base: unchanged).
  virtual std::string ToDBFormat(std::string_view format) const;
  // A format text -> the text for the dialect's string-to-date function.
  virtual std::string ToSqlFormat(std::string_view format) const;

  // The dialect form of "yyyy-mm-dd hh24:mi:ss".
  std::string GetDefaultDBFormat() const;
  // Clears the caches, then names the value's catalogue format, or
  // "Cannot Detect".
  std::string_view DetectFormat(std::string_view value);
  // The dialect form of DetectFormat; the default format when undetectable.
  std::string DetectDBFormat(std::string_view value);

  // Rewrites a value so that the destination reads it under `formatName`
  // (a dialect format text, a catalogue name, "detect per record" or
  // "auto detect"), after trimming and unquoting it as detection does. The
  // result stays valid until the next call.
  const std::string& NormalizeValue(std::string_view value, std::string_view formatName);

  // Whether a value reads under `formatName` (a dialect format text or a
  // catalogue name): it fits the expression of a catalogue format with that
  // dialect text and names a real date and time. "detect per record" needs
  // a detectable value; a name outside the catalogue ("auto detect", a SQL
  // expression) leaves the value to the server.
  bool ValueFitsFormat(std::string_view value, std::string_view formatName);

  // Reads a value under a catalogue format. A value that does not fit the
  // format gives 1900-01-01 00:00; impossible parts raise the encoding
  // error ("Invalid argument to date encode" / "... time encode").
  TDateTimeValue ParseDateTime(std::string_view value, std::string_view format);

  // The dialect format of a sample column, decided by its last usable value
  // (empty and "N/A" values are skipped); the default format when nothing
  // is readable.
  std::string DetectFormatFromSample(const TSampleRows& rows, std::size_t column);
  // The catalogue format of a sample column's last non-empty value, or
  // "CANNOT DETECT".
  std::string DetectFileFormatFromSample(const TSampleRows& rows, std::size_t column);

  // Empties the caches of formats seen with locale month and AM/PM names.
  void ClearCaches();

  // "Auto Detect" and every distinct dialect format text in catalogue order.
  const std::vector<std::string>& FormatList() const { return formatList_; }

  // The catalogue-derived tables.
  // RegPartNames: expression part text -> part name ("" for none).
  std::string_view RegPartName(std::string_view partText) const;
  // FormatRegs: catalogue format -> expression ("" for none).
  std::string_view FormatReg(std::string_view format) const;
  // DBFormats: dialect text -> catalogue format, letter case counting (""
  // for none). A text shared by several formats names the last of them.
  std::string_view DBFormat(std::string_view dialectFormat) const;
  const std::vector<std::pair<std::string, std::string>>& DBFormats() const { return dbFormats_; }
  const std::vector<std::string>& SpecialFormats() const { return specialFormats_; }
  bool IsSpecialFormat(std::string_view format) const;

  const TDateLocaleTranslator& LocaleTranslator() const { return translator_; }
  void SetLocaleTranslator(TDateLocaleTranslator translator);
  TDateFormatDetector& Detector() { return detector_; }

protected:
  // Subclasses construct with this and call Initialize() in their own
  // constructor, so that the tables are built with their dialect's
  // ToDBFormat and InitSpecialFormats.
  struct TDeferInit {};
  explicit TDateFormatParser(TDeferInit);
  void Initialize();

  // Fills the formats the dialect rearranges itself (the base: none).
  virtual void InitSpecialFormats();
  // Rearranges Value() of a special format (the base: nothing).
  virtual void ConvertSpecialFormat();
  // The dialect's clean-up of Value() (the base: nothing).
  virtual void CleanValue();

  void AddSpecialFormat(std::string_view format);

  // The value being normalised, its resolved catalogue format and the
  // format name it came with.
  std::string& Value() { return value_; }
  const std::string& Format() const { return format_; }
  const std::string& FormatName() const { return formatName_; }

  // The clean-up steps the dialects share, each keyed on Format().
  void CleanMonthNames();
  void CleanMonthNumbers();
  void CleanAmPm();
  void CleanIsoDate();
  void CleanZone();
  void CleanWeekday();

  // The parts of a value read through a catalogue expression; 12-hour
  // clock hours already turned into 24-hour ones by the format's AM/PM
  // word, in English or in the locale.
  struct TDateParts {
    int Year = 1900, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    std::string_view Fraction;  // the digits after the seconds' point
    bool HasTime = false;
  };
  // False when the value (as given, or trimmed, upper-cased and unquoted
  // as detection sees it) does not fit the entry's expression; the parts
  // are read from the trimmed, unquoted text in its own letter case. A
  // month name that names no month gives month 0.
  bool ReadParts(std::string_view value, const TDateFormatEntry& entry, TDateParts& parts);

private:
  void BuildTables();
  void ExcelToText();
  TDateTimeValue ParseIsoDate(std::string_view value);
  static bool InList(const std::vector<std::string>& list, std::string_view text);
  bool EntryReads(std::string_view value, const TDateFormatEntry& entry);

  const TDateFormatCatalogue& catalogue_;
  std::vector<std::pair<std::string, std::string>> dbFormats_;
  TTextMap<std::size_t> dbFormatIndex_;
  // The catalogue entries behind each dialect text, in catalogue order.
  std::vector<std::vector<const TDateFormatEntry*>> dbFormatEntries_;
  std::vector<std::string> specialFormats_;
  std::vector<std::string> formatList_;
  std::vector<std::string> monthNameCache_;
  std::vector<std::string> ampmCache_;
  std::string formatName_;
  std::string format_;
  std::string value_;
  TDateFormatDetector detector_;
  TDateLocaleTranslator translator_;
  // Reused for every value.
  TRegMatch match_;
  std::string subject_;
  std::string upperSubject_;
  std::string monthText_;
};

}  // namespace larkspan

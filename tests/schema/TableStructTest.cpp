/*
 * Checks how TTableStruct infers field data types, number fields and date formats from sampled
 * source rows, and the free column tests it builds on. The tests write samples column by column
 * and Rows turns them into row-major TSampleRows. ReadSourceSampleForFieldTypes sets each field's
 * data type, ReadSourceSampleForToFile fills NumberFields and DateFormats, and ReadSourceSample
 * replaces "auto detect" formats using the date parser chosen by SetDBType. Fields are matched to
 * sample columns by position, and a field past the last column throws after the fields before it
 * have been updated.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "parse/UDateFormatParser.h"
#include "schema/UFieldClasses.h"
#include "schema/USampleColumnTests.h"
#include "schema/UTableStruct.h"

namespace larkspan {

// Lets failures show the list's entries instead of raw bytes.
inline void PrintTo(const TStringList& list, std::ostream* os) {
  *os << "{" << list.Join(" | ") << "}";
}

namespace {

using enum data::TFieldType;

// One sample column: its values, top to bottom.
using Column = std::vector<std::string>;

// Sample rows holding the given columns side by side.
TSampleRows Rows(const std::vector<Column>& columns) {
  // The height is the longest column. Every row gets one cell per column and cells below a shorter
  // column stay empty: Rows({{"", "N/A"}, {"1", "x"}, {"1"}}) gives two rows of three cells, with
  // row 1 column 2 empty.
  std::size_t height = 0;
  for (const auto& column : columns) height = std::max(height, column.size());
  TSampleRows rows(height, std::vector<std::string>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (std::size_t r = 0; r < columns[c].size(); ++r) rows[r][c] = columns[c][r];
  }
  return rows;
}

using test::Message;

// One field's sample values and what each reader is expected to conclude from them; an empty
// dateFormat means no format is recorded for the field.
struct SampleCase {
  const char* what;
  Column values;
  data::TFieldType fieldType;  // ReadSourceSampleForFieldTypes
  bool numberField;            // ReadSourceSampleForToFile
  const char* dateFormat;      // ReadSourceSampleForToFile, generic parser
};

// Empty values and N/A in any case are skipped; 3000000000 is a float because it does not fit 32
// bits; a 300-character value makes a memo while 255 characters stay a string even when one is two
// bytes, so the limit counts characters; 201412 is an integer, not a date; and in the last case
// only 25/06/2014 rules out a month-first reading.
std::vector<SampleCase> SampleCases() {
  const std::string long300(300, 'x');
  const std::string long255 = std::string(255, 'a');
  return {
      {"integers with N/A and an empty value", {"12", "N/A", "", "7"}, ftInteger, true, ""},
      {"an integer and a decimal", {"12", "1.5"}, ftFloat, true, ""},
      {"integers beyond 32 bits", {"3000000000", "1"}, ftFloat, true, ""},
      {"signed numbers with exponent", {"-1.5e3", " +2"}, ftFloat, true, ""},
      {"a decimal comma is not a number", {"1,5"}, ftString, false, ""},
      {"one 300-character value", {"1", long300, "2"}, ftMemo, false, ""},
      {"255 characters of 2 bytes each stay text",
       {"é" + std::string(254, 'e')},
       ftString,
       false,
       ""},
      {"255 ASCII characters stay text", {long255}, ftString, false, ""},
      {"only empty values and N/A", {"", "n/a", "N/A"}, ftString, false, ""},
      {"year and month digits are no date", {"201412", "201501"}, ftInteger, true, ""},
      {"ISO date-times", {"2014-06-01 03:04:05"}, ftDateTime, false, "yyyy-mm-dd hh24:mi:ss"},
      {"ISO date-times with a fraction",
       {"2014-06-01T03:04:05.123Z"},
       ftTimeStamp,
       false,
       "yyyy-mm-ddThh24:mi:ss.fffZ"},
      {"the last value decides the format",
       {"05/06/2014", "25/06/2014"},
       ftDateTime,
       false,
       "dd/mm/yyyy"},
      {"text", {"apple", "12"}, ftString, false, ""},
  };
}

TEST(TableStructSamples, FieldTypesAndFileFormatsFromSampleColumns) {
  for (const SampleCase& c : SampleCases()) {
    SCOPED_TRACE(c.what);
    TTableStruct table;
    table.SetFieldNames(TStringList{"id", "f"});
    // The id column holds "1" in every row, so it is always an integer and checks that the other
    // column does not disturb it.
    const TSampleRows rows = Rows({Column(c.values.size(), "1"), c.values});

    table.ReadSourceSampleForFieldTypes(rows);
    EXPECT_EQ(data::FieldTypeName(table.FieldDataType("f")), data::FieldTypeName(c.fieldType));
    EXPECT_EQ(table.FieldDataType("id"), ftInteger);

    // Both readers run on the same table and sample, one after the other.
    table.ReadSourceSampleForToFile(rows);
    EXPECT_EQ(table.NumberFields.IndexOf("f") >= 0, c.numberField);
    EXPECT_EQ(table.DateFormats.Value("f"), c.dateFormat);
  }
}

TEST(TableStructSamples, ColumnTestsLookAtUsableValuesOnly) {
  const TSampleRows rows = Rows({{"", "N/A"}, {"1", "x"}, {"1"}});
  // Column 0 holds only an empty value and N/A, so with nothing usable the test answers false.
  EXPECT_FALSE(IsNumericSampleColumn(rows, 0)) << "no value looked at";
  EXPECT_FALSE(IsIntegerSampleColumn(rows, 1)) << "stops at the first failing value";
  // Only row 0 has a value in column 2; the empty cell in row 1 is skipped.
  EXPECT_TRUE(IsIntegerSampleColumn(rows, 2)) << "a missing value is skipped";
  // Column 3 lies beyond the three cells of each row.
  EXPECT_FALSE(IsFloatSampleColumn(rows, 3)) << "beyond the first row's columns";
  EXPECT_FALSE(IsLongTextSampleColumn({}, 0));
  // Leading spaces and a sign are accepted, as are a bare trailing or leading point; trailing
  // spaces, hexadecimal, a lone exponent marker, a space after the sign and empty text are not.
  const std::pair<const char*, bool> numeric[] = {
      {"  -1.5E+3", true}, {"1.", true},    {".5", true},   {"1e", false},
      {"1.5 ", false},     {"0x1A", false}, {"- 1", false}, {"", false}};
  for (const auto& [text, expected] : numeric) EXPECT_EQ(IsNumericText(text), expected) << text;
  // The bounds are exactly those of a signed 32-bit integer; a leading space is accepted, a
  // trailing one is not.
  const std::pair<const char*, bool> integers[] = {{"2147483647", true},
                                                   {"-2147483648", true},
                                                   {"2147483648", false},
                                                   {" 7", true},
                                                   {"7 ", false}};
  for (const auto& [text, expected] : integers) EXPECT_EQ(IsInt32Text(text), expected) << text;
}

TEST(TableStructSamples, EmptySamplesLeaveTypesAsStringsAndFormatsAlone) {
  TTableStruct table;
  table.SetFieldNames(TStringList{"a", "b"});
  table.DateFormats.SetValue("a", "auto detect");
  table.NumberFields.Add("b");
  // No sample rows means no column is looked at: existing formats and number fields stay and every
  // field keeps ftString.
  table.ReadSourceSample({});
  table.ReadSourceSampleForToFile({});
  table.ReadSourceSampleForFieldTypes({});
  EXPECT_EQ(table.DateFormats, TStringList{"a=auto detect"});
  EXPECT_EQ(table.NumberFields, TStringList{"b"});
  EXPECT_EQ(table.GetFieldDataTypeNames(), (TStringList{"a=ftString", "b=ftString"}));
}

TEST(TableStructSamples, AutoDetectFormatsAreDetectedInTheKindsDialect) {
  // Registration is what lets SetDBType("Mysql") pick the MySQL date format parser.
  RegisterMysqlConvertClasses();
  TTableStruct table;
  table.SetDBType("Mysql");
  EXPECT_EQ(table.DateFormatParser().ClassName(), "TMysqlDateFormatParser");
  table.SetFieldNames(TStringList{"id", "born", "seen", "kept"});
  // "auto detect" is matched in any letter case.
  table.DateFormats.SetValue("born", "Auto Detect");
  table.DateFormats.SetValue("seen", "AUTO DETECT");
  table.DateFormats.SetValue("kept", "%Y");
  table.DateFormats.SetValue("gone", "auto detect");  // no longer taking part: left alone
  EXPECT_TRUE(table.HasAutoDetectDateFormat());
  // born is detected from its dates as day first; seen has no usable value and gets the parser's
  // full date-time format; kept has no "auto detect" and is untouched; gone names no field.
  table.ReadSourceSample(
      Rows({{"1", "2"}, {"05/06/2014", "25/06/2014"}, {"", "N/A"}, {"2014", "2015"}}));
  EXPECT_EQ(table.DateFormats, (TStringList{"born=%d/%m/%Y", "seen=%Y-%m-%d %H:%i:%s", "kept=%Y",
                                            "gone=auto detect"}));
  // An empty DB type falls back to the generic parser.
  table.SetDBType("");
  EXPECT_EQ(table.DateFormatParser().ClassName(), "TDateFormatParser");
}

TEST(TableStructSamples, AFieldBeyondTheSampledColumnsFailsAndChangesNothingAfterIt) {
  // Two sample columns for three fields; the empty value in b's second row is skipped.
  const TSampleRows rows = Rows({{"1", "2"}, {"2014-06-01 03:04:05", ""}});
  TTableStruct table;
  table.SetFieldNames(TStringList{"a", "b", "c"});

  EXPECT_EQ(Message([&] { table.ReadSourceSampleForFieldTypes(rows); }),
            "TTableStruct.ReadSourceSampleForFieldTypes, FieldName: c FieldIndex: 2 >  Source "
            "Column Count: 2 - 1");
  // a and b were set before c failed; c keeps its ftString default.
  EXPECT_EQ(table.GetFieldDataTypeNames(),
            (TStringList{"a=ftInteger", "b=ftDateTime", "c=ftString"}));

  EXPECT_EQ(Message([&] { table.ReadSourceSampleForToFile(rows); }),
            "TTableStruct.ReadSourceSampleForToFile, FieldName: c FieldIndex: 2 >  Source Column "
            "Count: 2 - 1");
  // a is numeric and b has a detected format; nothing is recorded for c.
  EXPECT_EQ(table.NumberFields, TStringList{"a"});
  EXPECT_EQ(table.DateFormats, TStringList{"b=yyyy-mm-dd hh24:mi:ss"});

  table.DateFormats.SetValue("a", "auto detect");
  table.DateFormats.SetValue("c", "auto detect");
  // ReadSourceSample also fails on c, yet a, which comes first, has already been replaced.
  EXPECT_EQ(
      Message([&] { table.ReadSourceSample(rows); }),
      "TTableStruct.ReadSourceSample, FieldName: c FieldIndex: 2 >  Source Column Count: 2 - 1");
  EXPECT_NE(table.DateFormats.Value("a"), "auto detect")
      << "a field before the failing one is detected";
}

}  // namespace
}  // namespace larkspan

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "parse/UDateFormatDetector.h"
#include "platform/StringList.h"
#include "platform/data/FieldType.h"

namespace larkspan {

class TDateFormatParser;

// The working structure of one side of a conversion: the fields taking part
// in order, their field data types, database type texts, date formats and
// null texts, and the table's schema, name, load type and key field. The
// readers, writers and the value renderer work on it.
class TTableStruct {
public:
  TTableStruct();
  virtual ~TTableStruct();
  TTableStruct(const TTableStruct&) = delete;
  TTableStruct& operator=(const TTableStruct&) = delete;

  // field=date format; "auto detect" (any case) asks for detection.
  TStringList DateFormats;
  // field=text that stands for NULL (compared without regard to case).
  TStringList NullTexts;
  // Fields whose sample values are all numbers.
  TStringList NumberFields;
  // Every column name the table or query returned.
  TStringList AllFieldNames;
  // field=database type text.
  TStringList FieldDBTypes;
  // The fields taking part, in order.
  TStringList FieldNames;
  std::string Schema;
  std::string TableName;
  std::string LoadType = "Replace";
  std::string UpdateKey;

  const std::string& DBType() const { return dbType_; }
  // A different kind replaces the date format parser by the kind's own
  // (class role "DateFormatParser"), or the generic one for an empty kind.
  void SetDBType(const std::string& kind);
  TDateFormatParser& DateFormatParser() { return *parser_; }

  // Field data types by field name (names compare without regard to case);
  // ftUnknown for a name without an entry. Setting a name twice fails.
  data::TFieldType FieldDataType(std::string_view name) const;
  void SetFieldDataType(std::string_view name, data::TFieldType type);
  // Sets or replaces the name's type.
  void ReplaceFieldDataType(std::string_view name, data::TFieldType type);
  bool HasFieldDataTypes() const;
  void ClearFieldDataTypes();

  void Clear();
  void SetFieldNames(const TStringList& names);
  // field=ftString ... for each entry of FieldNames.
  TStringList GetFieldDataTypeNames() const;
  bool IsDateTimeField(std::string_view name) const;
  bool HasAutoDetectDateFormat() const;

  // Sample rows hold value texts by source column, in the order of
  // FieldNames; the column count is that of the first row. Each reader
  // fails with "TTableStruct.<reader>, FieldName: <field> FieldIndex: <i> >
  //  Source Column Count: <n> - 1" for a field beyond the sampled columns,
  // changing nothing after that field.

  // Replaces every "auto detect" date format of a field taking part by the
  // dialect format detected from the field's sample column.
  void ReadSourceSample(const TSampleRows& samples);
  // For a file destination: DateFormats and NumberFields afresh, a usable
  // detected date format (not "yyyymm", "yymmdd" nor an Excel serial) per
  // date column, number columns listed.
  void ReadSourceSampleForToFile(const TSampleRows& samples);
  // Field data types guessed from the samples: memo for long texts, time
  // stamp or date-time for dates, then integer, float, else string.
  void ReadSourceSampleForFieldTypes(const TSampleRows& samples);

private:
  struct TFieldTypes;
  std::string dbType_;
  std::unique_ptr<TDateFormatParser> parser_;
  std::unique_ptr<TFieldTypes> fieldTypes_;
};

}  // namespace larkspan

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/write/USqlTemplate.h"
#include "parse/UFieldNumberFormats.h"
#include "platform/Object.h"
#include "platform/StringList.h"
#include "platform/data/FieldType.h"

namespace larkspan {

class TDBHelper;
class TTableStruct;

// How the values of a write field are written.
enum class TValueClass {
  Text,     // a quoted, escaped literal
  TextLob,  // the same; a text large object
  Number,   // an unquoted number, verified to be one
  Boolean,  // 1 or 0
  Date,     // a quoted text the field's date format reads
  Binary,   // bytes: the readers hand them on as hexadecimal digits
};

// A value made ready for a statement parameter (the one-by-one strategy).
struct TBindValue {
  enum class TKind { Null, Text, Number, Boolean, Date, Bytes };
  TKind Kind = TKind::Null;
  // Text: the value as given. Number: the normalised number (exact digits,
  // never through a floating-point number). Date: the text the field's
  // conversion expression reads. Bytes: the bytes themselves.
  std::string_view Text;
  bool Boolean = false;
};

// Turns one destination table structure into the statements that write its
// rows, and each source value (a text with a null flag, as the readers hand
// it on) into what the destination needs: a literal put into a statement
// (RenderValue, into a TSqlTemplate) or a value to bind (GetBindValue).
// Both take the same decisions, so both write strategies store the same.
//
// A value is NULL when its null flag is set, when it is "null" or "(null)",
// or when it equals the field's own null text (letter case aside); in a
// number field also when it is empty, "-", "--", "N/A", "na" or "nan"; in a
// date field when it is one of the zero dates of IsNullDate; in a boolean
// field when it is empty or "N/A". Everything else is written unchanged, or
// converted exactly as its field needs, or refused with EConvertError.
class TSqlCreator : public TObject {
 public:
  LARKSPAN_CLASS_NAME(TSqlCreator)

  TSqlCreator();
  ~TSqlCreator() override;
  TSqlCreator(const TSqlCreator&) = delete;
  TSqlCreator& operator=(const TSqlCreator&) = delete;

  // Attaches the destination structure (not owned) and makes the dialect
  // helper of its kind.
  void SetTableStruct(TTableStruct* structure);
  TTableStruct* TableStruct() const { return structure_; }
  // The dialect helper; the writer binds it to the destination connection
  // so that texts are escaped by the client library.
  TDBHelper& Helper() const;

  // Number fields by name and type, for a structure without field types.
  void SetNumberFields(const std::unordered_map<std::string, data::TFieldType>& fieldTypes);

  // Clears the date parser's caches and rebuilds parameter names, field
  // classes, number formats and value expressions.
  void Prepare();

  // Statements. GetWriteSql and GetParamInsertSql prepare first; the others
  // need a prepared creator.
  std::string GetWriteSql();
  std::string GetInsertSql() const;
  // "insert into <table> (<names>) " CR LF "  values" and the row that
  // follows it, " (<value expressions>) ": GetInsertSql is the two joined.
  std::string GetInsertHead() const;
  std::string GetInsertValuesRow() const;
  std::string GetParamInsertSql();
  // Fails when the update key is not among the write fields: the statement
  // would change every row of the table.
  std::string GetUpdateSql() const;
  std::string GetUpsertSql() const;
  std::string GetTruncateSql() const;
  std::string GetDeleteSql() const;
  std::string GetQualifiedTableName() const;

  // Splits a statement at the places of the prepared write fields' values
  // (see TSqlTemplate). A placeholder counts only where no letter, digit or
  // underscore follows it, and never inside a quoted name or literal.
  TSqlTemplate MakeTemplate(std::string_view statement) const;
  // Puts the literal of write field i for this row into the template.
  // Raises EConvertError when the value cannot be written; the field then
  // has no value in the template until it gets one.
  virtual void RenderValue(TSqlTemplate& statement, std::size_t i, std::string_view value,
                           bool isNull);

  // The same decisions for a parameter. The text stays valid until the
  // next call for the same field; a Text value is the caller's own value.
  // Raises EConvertError.
  const TBindValue& GetBindValue(std::size_t i, std::string_view value, bool isNull);
  // The same decisions for a value loaded as text (a bulk load): numbers
  // are the texts RenderValue writes.
  const TBindValue& GetLoadValue(std::size_t i, std::string_view value, bool isNull);
  // Field i's value expression with `valueSql` in place of its parameter.
  // A conversion (str_to_date) is skipped for NULL, as RenderValue skips it.
  std::string GetValueExpression(std::size_t i, std::string_view valueSql) const;

  // Value operations.
  // Empty, "-", "--", "null", "N/A" (letter case aside), "1899-12-31",
  // "1899-12-31 00:00:00", "1900-01-01", "1900-01-01 00:00:00",
  // "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0", blanks around
  // them aside.
  static bool IsNullDate(std::string_view value);
  // The value as the field's date format makes it readable for the
  // destination. Raises EConvertError when the value does not fit the
  // format (it must not silently become another date or NULL).
  const std::string& FormatDateValue(std::size_t i, std::string_view value);
  // The value normalised by the field's number format (decided by the
  // field's first value) for `kind` ("SQL" or "DB"). Raises EConvertError
  // when it does not read as a number in that format or is no number.
  void ParseNumber(std::size_t i, std::string_view value, std::string_view kind, std::string& out);
  std::string ParseNumber(std::size_t i, std::string_view value, std::string_view kind);
  // Hexadecimal digits (either letter case, an even count) into bytes;
  // raises EConvertError for anything else.
  static void HexToBytes(std::string_view hex, std::string& bytes);

  // Queries of the prepared creator.
  std::size_t FieldCount() const { return fields_.size(); }
  const std::string& FieldName(std::size_t i) const { return fields_.at(i).Name; }
  data::TFieldType FieldType(std::size_t i) const { return fields_.at(i).Type; }
  TValueClass ValueClass(std::size_t i) const { return fields_.at(i).Class; }
  const std::string& ParamName(std::size_t i) const { return fields_.at(i).ParamName; }
  const std::string& FieldDBType(std::size_t i) const { return fields_.at(i).DBType; }
  const TStringList& ParamNames() const { return paramNames_; }
  const TStringList& ValueExpressions() const { return valueExpressions_; }
  const TStringList& DateFields() const { return dateFields_; }
  const TStringList& NumberFields() const { return numberFields_; }
  const TStringList& LobFields() const { return lobFields_; }
  bool HasBinaryLobField() const { return hasBinaryLobField_; }
  bool HasLobFields() const { return !lobFields_.Empty(); }
  // True when any column of the table has exactly this type text.
  bool HasFieldDBType(std::string_view typeText) const;
  TNumberFormat NumberFormat(std::size_t i) const { return numberFormats_.Format(i); }

 private:
  struct TWriteField {
    std::string Name;
    std::string ParamName;
    std::string Placeholder;  // ":" + ParamName
    data::TFieldType Type = data::TFieldType::ftUnknown;
    TValueClass Class = TValueClass::Text;
    std::string DBType;
    std::string DateFormat;
    std::string NullText;
    bool HasNullText = false;
    std::string Expression;
    // The expression wraps the placeholder in a conversion (str_to_date).
    bool Converts = false;
  };

  TTableStruct& Structure() const;
  void BuildParamNames();
  void ClassifyFields();
  void BuildValueExpressions();
  std::string DateValueExpression(const TWriteField& field) const;
  std::string JoinedNames() const;
  const TWriteField* UpdateKeyField() const;

  const TBindValue& ReadValue(std::size_t i, std::string_view value, bool isNull,
                             std::string_view numberKind);
  bool IsNullValue(const TWriteField& field, std::string_view value) const;
  // The number text a number field's value stands for: line breaks read as
  // blanks, a wrapper such as NumberInt(5) unwrapped.
  std::string_view NumberText(std::string_view value);
  bool ReadBoolean(const TWriteField& field, std::string_view value) const;
  static void CheckHex(const TWriteField& field, std::string_view hex);

  TTableStruct* structure_ = nullptr;
  std::unique_ptr<TDBHelper> helper_;
  std::vector<TWriteField> fields_;
  bool hasBinaryLobField_ = false;
  TStringList paramNames_;
  TStringList dateFields_;
  TStringList numberFields_;
  TStringList lobFields_;
  TStringList valueExpressions_;
  TStringList explicitNumberFields_;
  TFieldNumberFormats numberFormats_;

  // Reused from row to row.
  std::vector<std::string> bindTexts_;
  TBindValue bindValue_;
};

}  // namespace larkspan

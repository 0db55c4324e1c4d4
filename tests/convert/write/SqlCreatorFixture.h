/*
 * Builds a one-table destination structure of a chosen kind for the creator tests and renders rows
 * through its TSqlCreator. RegisterKindClasses runs the four registrations once per process, and
 * TRenderSetup calls it before it sets the structure's kind. The constructor stores each field's
 * name, type and optional settings, points the creator at the structure and calls Prepare. Render
 * then makes a template from a statement, puts each row value in by its field index and returns
 * the text.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/write/USqlCreator.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "schema/UTableStruct.h"

namespace larkspan::test {

// One write field of a destination structure.
struct TFieldSpec {
  // An empty dbType, dateFormat or nullText means that setting is not stored for the field at all.
  TFieldSpec(std::string name, data::TFieldType type = data::TFieldType::ftString,
             std::string dbType = {}, std::string dateFormat = {}, std::string nullText = {})
      : Name(std::move(name)),
        Type(type),
        DBType(std::move(dbType)),
        DateFormat(std::move(dateFormat)),
        NullText(std::move(nullText)) {}
  std::string Name;
  data::TFieldType Type;
  std::string DBType;
  std::string DateFormat;
  std::string NullText;
};

// A value as a reader hands it on.
struct TValue {
  // Text is a view, so the characters it points at must outlive the TValue. IsNull keeps a reader
  // NULL apart from an empty text.
  TValue(std::string_view text, bool isNull = false) : Text(text), IsNull(isNull) {}
  std::string_view Text;
  bool IsNull;
};

inline void RegisterKindClasses() {
  // The function-local static is initialised once, so the registrations run on the first call
  // only; later calls just read the flag.
  static const bool registered = [] {
    RegisterMysqlDBClasses();
    RegisterMsSqlDBClasses();
    RegisterMysqlConvertClasses();
    RegisterMsSqlConvertClasses();
    return true;
  }();
  (void)registered;
}

// A destination structure of one kind with typed fields, and its creator.
class TRenderSetup {
 public:
  explicit TRenderSetup(const std::vector<TFieldSpec>& fields, const std::string& kind = "Mysql",
                        bool typed = true) {
    RegisterKindClasses();
    Structure.SetDBType(kind);
    Structure.Schema = "db";
    Structure.TableName = "t";
    TStringList names;
    for (const TFieldSpec& field : fields) {
      names.Add(field.Name);
      // With typed false no field type is stored, so the creator has to class the fields from
      // their other settings alone.
      if (typed) Structure.SetFieldDataType(field.Name, field.Type);
      if (!field.DBType.empty()) Structure.FieldDBTypes.SetValue(field.Name, field.DBType);
      if (!field.DateFormat.empty()) Structure.DateFormats.SetValue(field.Name, field.DateFormat);
      if (!field.NullText.empty()) Structure.NullTexts.SetValue(field.Name, field.NullText);
    }
    Structure.SetFieldNames(names);
    Creator.SetTableStruct(&Structure);
    // The creator keeps the address of Structure, and both live in this object. Prepare resets the
    // creator's per-statement state, such as a number column's detected format.
    Creator.Prepare();
  }

  // The statement with one row's values put in.
  std::string Render(std::string_view statement, const std::vector<TValue>& row) {
    TSqlTemplate rendered = Creator.MakeTemplate(statement);
    // Index i is the field's position in the structure, so row values must come in field order. A
    // place left without a value makes Text throw std::logic_error.
    for (std::size_t i = 0; i < row.size(); ++i)
      Creator.RenderValue(rendered, i, row[i].Text, row[i].IsNull);
    return rendered.Text();
  }

  TTableStruct Structure;
  TSqlCreator Creator;
};

}  // namespace larkspan::test

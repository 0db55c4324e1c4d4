/*
 * Builds the SQL a writer runs against a table: insert, update, upsert, truncate and delete
 * statements, with one named parameter per written field. Prepare reads the table structure into a
 * list of fields and gives each a parameter name and a value class. It then works out the SQL
 * expression that stands for each field's value, which for a date may wrap the placeholder in the
 * dialect's conversion function. GetWriteSql and GetParamInsertSql call Prepare themselves, while
 * the other statement builders use the fields from the last Prepare. MakeTemplate finds where each
 * field's placeholder or conversion expression stands in a finished statement.
 */
#include "convert/write/USqlCreator.h"

#include <stdexcept>

#include "convert/write/USqlParamNames.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "parse/UDateFormatParser.h"
#include "platform/Utf8.h"
#include "schema/UFieldClasses.h"
#include "schema/UTableStruct.h"

namespace larkspan {

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsNamedFormat(std::string_view format, std::string_view name) {
  return SameTextAscii(TrimBlanks(format), name);
}

// What may continue a parameter name: a placeholder followed by one of these
// is part of a longer name (":p_a_0" in ":p_a_0_001").
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool StandsAt(std::string_view text, std::size_t pos, std::string_view searched) {
  // An empty searched text never matches, and a match also needs the text's end or a non-name
  // character after it. For example, ":p_a_0" stands in ":p_a_0," but not in ":p_a_0_001".
  if (searched.empty() || text.compare(pos, searched.size(), searched) != 0) return false;
  const std::size_t end = pos + searched.size();
  return end == text.size() || !IsNameChar(text[end]);
}

// Index just past a quoted name or literal that starts at `pos`; a doubled
// closing character, and in a literal a backslash escape, stay inside.
std::size_t SkipQuoted(std::string_view text, std::size_t pos, char close, bool backslashEscapes) {
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    // A backslash skips the character after it, so an escaped quote inside a literal does not end
    // it.
    if (backslashEscapes && text[i] == '\\') {
      ++i;
    } else if (text[i] == close) {
      if (i + 1 < text.size() && text[i + 1] == close) {
        ++i;
        continue;
      }
      return i + 1;
    }
  }
  // An unclosed quote runs to the end of the text, which ends the scan in MakeTemplate.
  return text.size();
}

}  // namespace

TSqlCreator::TSqlCreator() = default;
TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* structure) {
  // A helper for the new structure's dialect is made and given the old helper's connection, if
  // there was one. The fields are cleared so that none from the previous structure is used before
  // the next Prepare.
  std::unique_ptr<TDBHelper> helper = TDBObjectFactory::NewDBHelper(structure->DBType());
  if (helper_) helper->SetConnection(helper_->Connection());
  helper_ = std::move(helper);
  structure_ = structure;
  fields_.clear();
}

TTableStruct& TSqlCreator::Structure() const {
  if (!structure_) throw std::logic_error("TSqlCreator: no table structure attached");
  return *structure_;
}

TDBHelper& TSqlCreator::Helper() const {
  if (!helper_) throw std::logic_error("TSqlCreator: no table structure attached");
  return *helper_;
}

void TSqlCreator::SetNumberFields(
    const std::unordered_map<std::string, data::TFieldType>& fieldTypes) {
  explicitNumberFields_.Clear();
  for (const auto& [name, type] : fieldTypes)
    if (IsNumberFieldType(type)) explicitNumberFields_.Add(name);
}

void TSqlCreator::Prepare() {
  TTableStruct& structure = Structure();
  structure.DateFormatParser().ClearCaches();
  fields_.clear();
  for (const std::string& name : structure.FieldNames.Lines()) {
    TWriteField field;
    field.Name = name;
    field.Type = structure.FieldDataType(name);
    field.DBType = structure.FieldDBTypes.Value(name);
    field.DateFormat = structure.DateFormats.Value(name);
    // HasNullText records whether the name is listed at all, apart from the text Value gives for
    // it.
    field.HasNullText = structure.NullTexts.IndexOfName(name) >= 0;
    field.NullText = structure.NullTexts.Value(name);
    fields_.push_back(std::move(field));
  }
  // BuildValueExpressions needs each field's placeholder, parameter name and class, so
  // BuildParamNames and ClassifyFields must run before it.
  BuildParamNames();
  ClassifyFields();
  std::vector<std::string> names;
  for (const TWriteField& field : fields_) names.push_back(field.Name);
  numberFormats_.Reset(std::move(names));
  BuildValueExpressions();
  bindTexts_.resize(fields_.size());
}

void TSqlCreator::BuildParamNames() {
  std::vector<std::string> names;
  for (const TWriteField& field : fields_) names.push_back(field.Name);
  paramNames_.Clear();
  // The free function is qualified because an unqualified call here would find this member
  // function instead.
  const std::vector<std::string> params = larkspan::BuildParamNames(names);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    fields_[i].ParamName = params[i];
    fields_[i].Placeholder = ":" + params[i];
    paramNames_.Add(params[i]);
  }
}

void TSqlCreator::ClassifyFields() {
  const TTableStruct& structure = Structure();
  dateFields_.Clear();
  numberFields_.Clear();
  lobFields_.Clear();
  hasBinaryLobField_ = false;
  // With typed fields, the declared type decides each class. Without them, a field is a date when
  // it has a date format and a number when it is in the number list, and every other field is
  // text.
  const bool typed = structure.HasFieldDataTypes();
  const TStringList& numberNames =
      explicitNumberFields_.Empty() ? structure.NumberFields : explicitNumberFields_;
  for (TWriteField& field : fields_) {
    // The checks run in order, so a field that has a date format is a date even when it is also in
    // the number list.
    if (typed ? IsDateTimeFieldType(field.Type)
              : structure.DateFormats.IndexOfName(field.Name) >= 0) {
      dateFields_.Add(field.Name);
      field.Class = TValueClass::Date;
    } else if (typed ? IsNumberFieldType(field.Type) : numberNames.IndexOf(field.Name) >= 0) {
      numberFields_.Add(field.Name);
      field.Class = TValueClass::Number;
    } else if (typed && IsLobFieldType(field.Type)) {
      lobFields_.Add(field.Name);
      const bool binary = IsBinaryLobFieldType(field.Type);
      hasBinaryLobField_ = hasBinaryLobField_ || binary;
      field.Class = binary ? TValueClass::Binary : TValueClass::TextLob;
    } else if (typed && IsBooleanFieldType(field.Type)) {
      field.Class = TValueClass::Boolean;
    } else if (typed && field.Type == data::TFieldType::ftBytes) {
      // binary(n): bytes as much as a large object is.
      field.Class = TValueClass::Binary;
    } else {
      field.Class = TValueClass::Text;
    }
  }
}

void TSqlCreator::BuildValueExpressions() {
  const TDBHelper& helper = Helper();
  valueExpressions_.Clear();
  for (TWriteField& field : fields_) {
    const bool lob = lobFields_.IndexOf(field.Name) >= 0;
    if (field.Class == TValueClass::Date) {
      field.Expression = DateValueExpression(field);
    } else if (field.DBType.empty()) {
      field.Expression = field.Placeholder;
    } else {
      field.Expression = lob ? helper.GetLobParamSql(field.ParamName, field.DBType)
                             : helper.GetParamSql(field.ParamName, field.DBType);
    }
    // Converts marks a date whose expression wraps the placeholder in more SQL. A bare
    // placeholder, or an expression without the placeholder, does not convert.
    field.Converts = field.Class == TValueClass::Date && field.Expression != field.Placeholder &&
                     field.Expression.find(field.Placeholder) != std::string::npos;
    valueExpressions_.Add(field.Expression);
  }
}

std::string TSqlCreator::DateValueExpression(const TWriteField& field) const {
  const TDBHelper& helper = Helper();
  std::string plain =
      field.DBType.empty() ? field.Placeholder : helper.GetParamSql(field.ParamName, field.DBType);
  // A dialect that needs no conversion function gets the bare placeholder, or its typed parameter
  // form when a database type is set.
  if (!helper.NeedStringToDateFunction()) return plain;
  // Values of a field detected value by value come in many shapes that no
  // one format text reads: the server reads their cleaned text.
  if (IsNamedFormat(field.DateFormat, "auto detect") ||
      IsNamedFormat(field.DateFormat, "detect per record"))
    return plain;
  // A SQL expression of the user's own is no format: no format letters
  // in it are translated.
  if (const std::size_t pos = field.DateFormat.find("ParamName"); pos != std::string::npos) {
    std::string expression(TrimBlanks(field.DateFormat));
    expression.replace(expression.find("ParamName"), 9, field.Placeholder);
    return expression;
  }
  const std::string format(
      TrimBlanks(Structure().DateFormatParser().ToSqlFormat(field.DateFormat)));
  // A format that translates to nothing, or to the auto-detect name, falls back to the plain form.
  if (format.empty() || IsNamedFormat(format, "auto detect")) return plain;
  // Without declared types, every date field converts as a date and time.
  const data::TFieldType type =
      Structure().HasFieldDataTypes() ? field.Type : data::TFieldType::ftDateTime;
  // The result is the dialect's function name followed by (placeholder,'format'), with the format
  // escaped for the dialect.
  return helper.GetStringToDateFunction(type) + "(" + field.Placeholder + ",'" +
         helper.EscapeString(format) + "')";
}

std::string TSqlCreator::GetValueExpression(std::size_t i, std::string_view valueSql) const {
  const TWriteField& field = fields_.at(i);
  std::string expression = field.Expression;
  const std::size_t at = expression.find(field.Placeholder);
  // An expression with no placeholder is returned as it stands; otherwise its first placeholder is
  // replaced by valueSql.
  if (at == std::string::npos) return expression;
  expression.replace(at, field.Placeholder.size(), valueSql);
  if (!field.Converts) return expression;
  const std::string value(valueSql);
  // A converting expression is guarded so that a null value stays null instead of going through
  // the conversion. For example, value x with expression f(x,'fmt') gives if(x is null, null,
  // f(x,'fmt')).
  return "if(" + value + " is null, null, " + expression + ")";
}

std::string TSqlCreator::GetQualifiedTableName() const {
  return Helper().GetQualifiedName(Structure().Schema, Structure().TableName);
}

std::string TSqlCreator::JoinedNames() const {
  TStringList names;
  for (const TWriteField& field : fields_) names.Add(field.Name);
  return Helper().QuoteNameList(names);
}

std::string TSqlCreator::GetInsertHead() const {
  return "insert into " + GetQualifiedTableName() + " (" + JoinedNames() + ") " +
         std::string(kCrLf) + "  values";
}

std::string TSqlCreator::GetInsertValuesRow() const {
  return " (" + valueExpressions_.Join(",") + ") ";
}

std::string TSqlCreator::GetInsertSql() const { return GetInsertHead() + GetInsertValuesRow(); }

std::string TSqlCreator::GetParamInsertSql() {
  // Prepare runs first, so the placeholders are those of the current structure. Unlike
  // GetInsertSql, this statement uses bare placeholders and no field's expression.
  Prepare();
  std::string placeholders;
  for (const TWriteField& field : fields_) {
    if (!placeholders.empty()) placeholders.push_back(',');
    placeholders.append(field.Placeholder);
  }
  return GetInsertHead() + " (" + placeholders + ") ";
}

const TSqlCreator::TWriteField* TSqlCreator::UpdateKeyField() const {
  // The first field that matches the update key is the key; if none matches, the result is null.
  for (const TWriteField& field : fields_)
    if (SameTextAscii(field.Name, Structure().UpdateKey)) return &field;
  return nullptr;
}

std::string TSqlCreator::GetUpdateSql() const {
  const TWriteField* key = UpdateKeyField();
  // Without a key field there is nothing to put in the where clause, so the statement is refused.
  if (!key) {
    throw std::runtime_error("Load type Update: the update key \"" + Structure().UpdateKey +
                             "\" is not one of the fields written to " + GetQualifiedTableName() +
                             "; the update would change every row");
  }
  const TDBHelper& helper = Helper();
  std::string assignments;
  for (const TWriteField& field : fields_) {
    // The key is compared by address, so it stays out of the set list and appears only in the
    // where clause.
    if (&field == key) continue;
    if (!assignments.empty()) assignments.push_back(',');
    assignments.append(helper.QuoteName(field.Name)).append("=").append(field.Expression);
  }
  return "update " + GetQualifiedTableName() + " set " + assignments + std::string(kCrLf) +
         "where " + helper.QuoteName(key->Name) + "=" + key->Expression + " ";
}

std::string TSqlCreator::GetUpsertSql() const {
  TStringList names;
  for (const TWriteField& field : fields_) names.Add(field.Name);
  const TWriteField* key = UpdateKeyField();
  // When no field matches, the key name from the structure is passed on as it stands.
  return Helper().GetUpsertSql(Structure().Schema, Structure().TableName, valueExpressions_, names,
                               key ? key->Name : Structure().UpdateKey);
}

std::string TSqlCreator::GetTruncateSql() const {
  return "truncate table " + GetQualifiedTableName();
}

std::string TSqlCreator::GetDeleteSql() const { return "delete from " + GetQualifiedTableName(); }

std::string TSqlCreator::GetWriteSql() {
  Prepare();
  // Any load type other than update or upsert, including an empty one, gives an insert.
  const std::string loadType = AsciiLower(Structure().LoadType);
  if (loadType == "update") return GetUpdateSql();
  if (loadType == "upsert") return GetUpsertSql();
  return GetInsertSql();
}

bool TSqlCreator::HasFieldDBType(std::string_view typeText) const {
  const TStringList& types = Structure().FieldDBTypes;
  for (std::size_t i = 0; i < types.Count(); ++i)
    if (types.ValueFromIndex(i) == typeText) return true;
  return false;
}

TSqlTemplate TSqlCreator::MakeTemplate(std::string_view statement) const {
  TSqlTemplate result;
  result.text_.assign(statement);
  // values_ holds one entry per field, and only converting fields get their expression split
  // around the placeholder into a head and a tail.
  result.values_.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const TWriteField& field = fields_[i];
    if (!field.Converts) continue;
    const std::size_t at = field.Expression.find(field.Placeholder);
    result.values_[i].ExpressionHead = field.Expression.substr(0, at);
    result.values_[i].ExpressionTail = field.Expression.substr(at + field.Placeholder.size());
  }
  const std::string_view text = result.text_;
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool found = false;
    // At each position the fields are tried in order, and the first match wins. A converting
    // field's whole expression is tried before the bare placeholder, and pos then skips the
    // expression, so the placeholder inside it is not listed again.
    for (std::size_t i = 0; i < fields_.size() && !found; ++i) {
      const TWriteField& field = fields_[i];
      if (field.Converts && StandsAt(text, pos, field.Expression)) {
        result.places_.push_back({pos, field.Expression.size(), i, true});
        found = true;
      } else if (text[pos] == ':' && StandsAt(text, pos, field.Placeholder)) {
        result.places_.push_back({pos, field.Placeholder.size(), i, false});
        found = true;
      }
    }
    if (found) {
      pos += result.places_.back().Length;
    } else if (text[pos] == '`' || text[pos] == '"') {
      pos = SkipQuoted(text, pos, text[pos], false);
    } else if (text[pos] == '[') {
      pos = SkipQuoted(text, pos, ']', false);
    } else if (text[pos] == '\'') {
      pos = SkipQuoted(text, pos, '\'', true);
    } else {
      // Any other character moves the scan on by one byte.
      ++pos;
    }
  }
  return result;
}

}  // namespace larkspan

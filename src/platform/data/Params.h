#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Driver.h"
#include "platform/data/SqlLexer.h"

namespace larkspan::data {

// Splits a statement with ":name" parameters into the driver's '?' form.
// Parameters are recognised in the statement's code only, never in the
// literals, quoted names and comments of its dialect (SqlLexer.h); "::" (a
// cast or a scope) and ":=" are left as they are. A name may occur several
// times; each occurrence is one position.
struct TParsedSql {
  std::string Sql;                     // with '?' in place of each parameter
  std::vector<std::string> Positions;  // the parameter name at each '?'
};
TParsedSql ParseParams(std::string_view sql, TSqlDialect dialect);

class TParams;

// One named parameter. Setting a value writes every position it occupies.
class TParam {
public:
  const std::string& Name() const { return name_; }
  TFieldType DataType() const { return value_.DataType; }
  void SetDataType(TFieldType type);

  void Clear();  // NULL
  void SetString(std::string_view text);
  void SetInteger(std::int64_t value);
  void SetFloat(double value);
  void SetBoolean(bool value);
  void SetBytes(std::string_view bytes);

  bool IsNull() const { return value_.Kind == TParamValue::TKind::Null; }
  const TParamValue& Value() const { return value_; }

private:
  friend class TParams;
  void Store();

  std::string name_;
  TParamValue value_;
  TParams* owner_ = nullptr;
  std::vector<std::size_t> positions_;
};

class TParams {
public:
  TParams() = default;
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;

  // Rebuilds the list for the parsed names, keeping the values of
  // parameters whose names stay.
  void Assign(const std::vector<std::string>& positions);

  std::size_t Count() const { return params_.size(); }
  TParam& operator[](std::size_t index) { return *params_[index]; }
  // Names compare without regard to ASCII letter case; nullptr when unknown.
  TParam* Find(std::string_view name);
  // Fails with "Parameter '<name>' not found" when unknown.
  TParam& ByName(std::string_view name);

  // The values in '?' order, as the driver takes them.
  const std::vector<TParamValue>& Positional() const { return positional_; }

private:
  friend class TParam;
  std::vector<std::unique_ptr<TParam>> params_;
  std::vector<TParamValue> positional_;
};

}  // namespace larkspan::data

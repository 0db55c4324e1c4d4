/*
 * Rewrites ":name" parameters into the driver's '?' placeholders and keeps a positional value
 * array in step with the named parameters. ParseParams yields the rewritten text and the name at
 * each '?'. TParams::Assign then builds one TParam per distinct name, records every position it
 * occupies and sizes the positional array. Each setter changes the parameter's own value and then
 * calls Store, which copies it into all of that parameter's positions, so Positional() reflects
 * the latest setter call.
 */
#include "platform/data/Params.h"

#include "platform/Utf8.h"
#include "platform/data/DataError.h"

namespace larkspan::data {
namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

TParsedSql ParseParams(std::string_view sql, TSqlDialect dialect) {
  TParsedSql parsed;
  parsed.Sql.reserve(sql.size());
  std::size_t i = 0;
  while (i < sql.size()) {
    const TSqlPiece piece = NextSqlPiece(sql, i, dialect);
    std::size_t end = piece.End;
    // Only a colon that arrives as a code piece counts; a colon inside a literal, quoted name or
    // comment is part of a longer piece and is copied whole.
    if (piece.Kind == TSqlPieceKind::Code && sql[i] == ':' && i + 1 < sql.size()) {
      if (sql[i + 1] == ':') {
        // Both colons are copied together, so in "x::int" the second colon is never read as the
        // start of a parameter ":int".
        end = i + 2;  // a cast or a scope
      } else if (IsNameStart(sql[i + 1]) && (i == 0 || !IsNameChar(sql[i - 1]))) {
        end = i + 1;
        while (end < sql.size() && IsNameChar(sql[end])) ++end;
        // For example, "SELECT :id, :id" gives Sql "SELECT ?, ?" and Positions {"id", "id"}.
        parsed.Positions.emplace_back(sql.substr(i + 1, end - i - 1));
        parsed.Sql.push_back('?');
        i = end;
        continue;
      }
    }
    parsed.Sql.append(sql.substr(i, end - i));
    i = end;
  }
  return parsed;
}

void TParam::Store() {
  if (!owner_) return;
  for (std::size_t position : positions_) {
    // Every index in positions_ was pushed by Assign, which sized positional_ to cover all
    // positions first.
    TParamValue& target = owner_->positional_[position];
    target.Kind = value_.Kind;
    target.DataType = value_.DataType;
    target.Integer = value_.Integer;
    target.Float = value_.Float;
    target.Boolean = value_.Boolean;
    target.Text.assign(value_.Text);  // reuses the target's capacity
  }
}

void TParam::SetDataType(TFieldType type) {
  value_.DataType = type;
  Store();
}

void TParam::Clear() {
  value_.Kind = TParamValue::TKind::Null;
  value_.Text.clear();
  Store();
}

void TParam::SetString(std::string_view text) {
  value_.Kind = TParamValue::TKind::String;
  value_.Text.assign(text);
  Store();
}

void TParam::SetInteger(std::int64_t value) {
  value_.Kind = TParamValue::TKind::Integer;
  value_.Integer = value;
  Store();
}

void TParam::SetFloat(double value) {
  value_.Kind = TParamValue::TKind::Float;
  value_.Float = value;
  Store();
}

void TParam::SetBoolean(bool value) {
  value_.Kind = TParamValue::TKind::Boolean;
  value_.Boolean = value;
  Store();
}

void TParam::SetBytes(std::string_view bytes) {
  value_.Kind = TParamValue::TKind::Bytes;
  value_.Text.assign(bytes);
  Store();
}

void TParams::Assign(const std::vector<std::string>& positions) {
  // The old parameters are moved out so that Find below searches only the new list, while their
  // values stay reachable for names that survive.
  std::vector<std::unique_ptr<TParam>> old = std::move(params_);
  params_.clear();
  positional_.assign(positions.size(), TParamValue{});
  for (std::size_t position = 0; position < positions.size(); ++position) {
    TParam* param = Find(positions[position]);
    if (!param) {
      auto fresh = std::make_unique<TParam>();
      fresh->name_ = positions[position];
      for (auto& previous : old) {
        // Names match ignoring ASCII case, so a value set on :Id carries over to :ID.
        if (previous && SameTextAscii(previous->name_, fresh->name_)) {
          fresh->value_ = std::move(previous->value_);
          break;
        }
      }
      fresh->owner_ = this;
      param = fresh.get();
      params_.push_back(std::move(fresh));
    }
    // A repeated name reuses the same TParam and only gains another position.
    param->positions_.push_back(position);
  }
  // The positional array was just reset to defaults, so every parameter stores again, carried-over
  // values included.
  for (auto& param : params_) param->Store();
}

TParam* TParams::Find(std::string_view name) {
  for (auto& param : params_) {
    if (SameTextAscii(param->name_, name)) return param.get();
  }
  return nullptr;
}

TParam& TParams::ByName(std::string_view name) {
  if (TParam* param = Find(name)) return *param;
  throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

}  // namespace larkspan::data

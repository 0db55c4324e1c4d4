/*
 * Implements the dialect-neutral defaults of TDBHelper: name quoting, string and binary literals,
 * parameter placeholders and qualified names. QuoteWith leaves a name alone when each
 * dot-separated part is already wrapped in the quote pair, so quoting twice does not double the
 * quotes. Subclasses supply QuoteName and the dialect-specific parts.
 */
#include "db/UDBHelper.h"

#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {
namespace {

// Length of a fully quoted part starting at `pos`, or 0 when there is none.
std::size_t QuotedPartLength(std::string_view name, std::size_t pos, char open, char close) {
  if (pos >= name.size() || name[pos] != open) return 0;
  for (std::size_t i = pos + 1; i < name.size(); ++i) {
    if (name[i] != close) continue;
    // A doubled closing character is an escaped one inside the part, not its end; e.g. "[a]]b]" is
    // one part of length 6.
    if (i + 1 < name.size() && name[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1 - pos;
  }
  return 0;
}

bool IsFullyQuoted(std::string_view name, char open, char close) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t length = QuotedPartLength(name, pos, open, close);
    if (length == 0) return false;
    pos += length;
    if (pos == name.size()) return true;
    // Parts must be joined by a single dot: "[s].[t]" is fully quoted, while "[s]x" and "s.[t]"
    // are not.
    if (name[pos] != '.') return false;
    ++pos;
  }
}

}  // namespace

std::string TDBHelper::QuoteWith(const std::string& name, char open, char close) {
  if (IsFullyQuoted(name, open, close)) return name;
  const std::string closing(1, close);
  // Example with [ and ]: the name a]b gives [a]]b]; a partly quoted name such as s.[t] is wrapped
  // as a whole.
  return std::string(1, open) + Replaced(name, closing, closing + closing) + closing;
}

void TDBHelper::CheckUpsertLists(const std::string& table, const TStringList& values,
                                 const TStringList& fields) {
  if (values.Count() != fields.Count()) {
    throw std::invalid_argument("Cannot build the upsert statement of table \"" + table + "\": " +
                                std::to_string(values.Count()) + " values for " +
                                std::to_string(fields.Count()) + " fields");
  }
}

std::string TDBHelper::EscapeString(const std::string& text) const {
  std::string escaped;
  AppendEscaped(escaped, text);
  return escaped;
}

void TDBHelper::AppendEscaped(std::string& out, std::string_view text) const {
  AppendReplaced(out, text, "'", "''");
}

void TDBHelper::AppendBinaryLiteral(std::string& out, std::string_view hexDigits) const {
  out.append("X'").append(hexDigits).push_back('\'');
}

std::string TDBHelper::GetParamSql(const std::string& paramName, const std::string&) const {
  // Both placeholder forms ignore the type text and use :name.
  return ":" + paramName;
}

std::string TDBHelper::GetLobParamSql(const std::string& paramName, const std::string&) const {
  return ":" + paramName;
}

std::string TDBHelper::GetStringToDateFunction(data::TFieldType) const {
  // Fails only for a helper that says it needs a date function yet does not override this;
  // otherwise the result is empty.
  if (NeedStringToDateFunction()) {
    throw std::runtime_error("Class: " + std::string(ClassName()) +
                             " Should implement GetStringToDateFunction");
  }
  return {};
}

std::string TDBHelper::GetQualifiedName(const std::string& schema, const std::string& table) const {
  // Blanks are trimmed from both names before quoting; a schema of only blanks leaves the table
  // unqualified.
  std::string qualified = QuoteName(std::string(TrimBlanks(table)));
  const std::string_view trimmedSchema = TrimBlanks(schema);
  if (!trimmedSchema.empty()) qualified = QuoteName(std::string(trimmedSchema)) + "." + qualified;
  return qualified;
}

std::string TDBHelper::QuoteNameList(const TStringList& names) const {
  std::string out;
  for (std::size_t i = 0; i < names.Count(); ++i) {
    if (i) out.push_back(',');
    out.append(QuoteName(names[i]));
  }
  return out;
}

}  // namespace larkspan

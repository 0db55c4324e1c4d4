#include "db/USqlPasswordMask.h"

#include "parse/URegExpr.h"

namespace larkspan {
namespace {

// Group 1: everything before the literal; group 2: the literal with its
// quotes. A backslash may escape the next character (MySQL) or stand for
// itself (T-SQL); where the two readings differ, the longer literal wins.
constexpr std::string_view kPasswordClause =
    R"re((?i)()re"
    R"re(\bIDENTIFIED\s+(?:(?:WITH|VIA)\s+\S+\s+)?(?:BY|AS|USING)\s*)re"
    R"re(|\bSET\s+PASSWORD\b[^=;]*=\s*)re"
    R"re(|PASSWORD\s*(?:=\s*)?(?:\(\s*)?)re"
    R"re()(N?(?:'(?:\\.|''|[^'])*'|"(?:\\.|""|[^"])*")))re";

const TRegExpr& PasswordClause() {
  static const TRegExpr expression(kPasswordClause);
  return expression;
}

}  // namespace

std::string MaskSqlPasswords(std::string_view sql) {
  std::string masked;
  TRegMatch match;
  std::size_t copied = 0;
  std::size_t offset = 0;
  while (offset <= sql.size() && PasswordClause().Find(sql, match, offset)) {
    const std::size_t literal = match.Start(2);
    const std::size_t end = match.End(2);
    // An N prefix stays, the quote character is kept on both sides.
    const std::size_t quote = sql[literal] == 'N' || sql[literal] == 'n' ? literal + 1 : literal;
    masked.append(sql.substr(copied, quote + 1 - copied));
    masked += "******";
    masked += sql[quote];
    copied = end;
    offset = end > match.Start(0) ? end : match.Start(0) + 1;
  }
  masked.append(sql.substr(copied));
  return masked;
}

}  // namespace larkspan

/*
 * Stores a query source's SQL on one session line. Line breaks and the "{<" opener are replaced by
 * marks, and decoding turns the marks back. Because the opener itself is escaped, every "{<" in
 * stored text begins a mark, which makes the round trip exact. Comparison ignores blanks at both
 * ends of the SQL.
 */
#include "convert/options/USourceQueryOptions.h"

#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr const char* kSqlKey = "Sql";

struct TLineMark {
  std::string_view mark;
  std::string_view text;
};

// At each "{<" the decoder tries these marks in turn; no mark is a prefix of another, so at most
// one can match.
constexpr TLineMark kMarks[] = {
    {"{<br>}", "\r\n"},
    {"{<cr>}", "\r"},
    {"{<lf>}", "\n"},
    {"{<{>}", "{<"},
};

}  // namespace

std::string EncodeSqlKeyText(std::string_view sql) {
  std::string text;
  text.reserve(sql.size());
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    // A CR LF pair becomes one mark and both bytes are consumed, while a lone CR or LF gets its
    // own mark. Example: "a\r\nb{<c" becomes "a{<br>}b{<{>}c".
    const bool crlf = c == '\r' && i + 1 < sql.size() && sql[i + 1] == '\n';
    const bool opener = c == '{' && i + 1 < sql.size() && sql[i + 1] == '<';
    if (crlf || opener) {
      text += crlf ? kMarks[0].mark : kMarks[3].mark;
      ++i;
    } else if (c == '\r') {
      text += kMarks[1].mark;
    } else if (c == '\n') {
      text += kMarks[2].mark;
    } else {
      text += c;
    }
  }
  return text;
}

std::string DecodeSqlKeyText(std::string_view text) {
  std::string sql;
  sql.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text.compare(i, 2, "{<") == 0) {
      for (const TLineMark& mark : kMarks) {
        if (text.compare(i, mark.mark.size(), mark.mark) == 0) {
          sql += mark.text;
          i += mark.mark.size();
          replaced = true;
          break;
        }
      }
    }
    // A "{<" that matches no mark is copied byte by byte as it stands.
    if (!replaced) sql += text[i++];
  }
  return sql;
}

void TSourceQueryOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  ini.WriteString(section, kSqlKey, EncodeSqlKeyText(Sql));
}

void TSourceQueryOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  Sql = DecodeSqlKeyText(ini.ReadString(section, kSqlKey, ""));
}

bool TSourceQueryOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSourceQueryOptions*>(&other);
  return that && TrimBlanks(Sql) == TrimBlanks(that->Sql);
}

}  // namespace larkspan

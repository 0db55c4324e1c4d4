/*
 * Byte-level helpers for UTF-8 text held in std::string: counting and slicing by code point,
 * validating and encoding code points, ASCII-only case mapping and comparison, trimming, replacing
 * and integer parsing. The counts and slices look only at lead bytes and do not check that the
 * text is valid. Case handling changes only A to Z, so multi-byte sequences pass through
 * unchanged.
 */
#include "platform/Utf8.h"

#include <charconv>
#include <cstdint>

namespace larkspan {

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  // Counts the bytes IsUtf8Continuation does not flag, which in valid text is one per code point.
  for (unsigned char c : text) count += !IsUtf8Continuation(c);
  return count;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    // Lead bytes from 0xF0 start code points above U+FFFF, which take a surrogate pair, so "a",
    // U+20AC and U+1F600 count 1 + 1 + 2 = 4 units.
    if (!IsUtf8Continuation(c)) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::string_view Utf8Left(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t seen = 0; pos < text.size(); ++pos) {
    // Stops at the lead byte of code point number count + 1: for "añb" and count 2, the lead bytes
    // sit at 0, 1 and 3, so the loop breaks at 3 and returns "añ". Count 0 gives an empty view,
    // and a short text is returned whole.
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[pos])) && seen++ == count) break;
  }
  return text.substr(0, pos);
}

std::string_view Utf8Right(std::string_view text, std::size_t count) {
  // Zero gives an empty view at the end; with fewer code points than count, the loop runs down to
  // 0 and the whole text is returned.
  if (count == 0) return text.substr(text.size());
  std::size_t pos = text.size();
  std::size_t seen = 0;
  while (pos > 0) {
    --pos;
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[pos])) && ++seen == count) break;
  }
  return text.substr(pos);
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, which must still be inside the text.
    if (i + extra >= n) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      if (!IsUtf8Continuation(cc)) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values beyond U+10FFFF and surrogates: C0 80 decodes to 0, below the
    // two-byte minimum 0x80, and ED A0 80 decodes to 0xD800.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Invalid values become U+FFFD. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and
  // 0x80 | 0x2C give E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  // Different byte lengths can never match, since only single ASCII bytes are folded.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  // An all-blank or empty text gives an empty view at its end.
  if (first == std::string_view::npos) return text.substr(text.size());
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::size_t ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return 0;
  std::size_t count = 0;
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
    ++count;
  }
  return count;
}

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string copy;
  AppendReplaced(copy, text, from, to);
  return copy;
}

void AppendReplaced(std::string& out, std::string_view text, std::string_view from,
                    std::string_view to) {
  if (from.empty()) {
    out.append(text);
    return;
  }
  std::size_t start = 0;
  // Matches are taken left to right without overlap: replacing "aa" in "aaa" changes the first two
  // bytes and keeps the final "a".
  for (std::size_t pos = text.find(from); pos != std::string_view::npos;
       pos = text.find(from, start)) {
    out.append(text.substr(start, pos - start)).append(to);
    start = pos + from.size();
  }
  out.append(text.substr(start));
}

bool TryParseInteger(std::string_view text, long long& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  // Succeeds only when from_chars consumes the whole text. Empty text, a lone "+", leading blanks,
  // trailing characters or a value outside long long all return false.
  const auto [stop, error] = std::from_chars(begin, end, value);
  return begin != end && error == std::errc() && stop == end;
}

}  // namespace larkspan

/*
 * Turns file bytes into UTF-8 text. DetectTextEncoding picks an encoding from a byte order mark,
 * or else from whether the whole text is valid UTF-8. DecodeText strips the mark, then either
 * rebuilds UTF-16LE code units as UTF-8 or checks the text line by line, keeping valid UTF-8 lines
 * and re-encoding the rest byte by byte from Windows-1252.
 */
#include "platform/TextEncoding.h"

#include "platform/Utf8.h"

namespace larkspan {

TTextEncoding DetectTextEncoding(std::string_view bytes) {
  // The UTF-8 mark is tested first; empty input counts as valid UTF-8 and is reported as Utf8.
  if (bytes.starts_with("\xEF\xBB\xBF")) return TTextEncoding::Utf8Bom;
  if (bytes.starts_with("\xFF\xFE")) return TTextEncoding::Utf16LE;
  return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

char32_t Windows1252ToCodePoint(unsigned char byte) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // The table holds the code points for bytes 0x80 to 0x9F, indexed from 0x80; every other byte,
  // 0xA0 to 0xFF included, maps to the code point with the same number.
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

namespace {

std::string DecodeUtf16LE(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  };
  // A trailing odd byte is dropped, since each unit needs two bytes.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a
        // high unit not followed by a low one is passed on by itself.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

void AppendWindows1252(std::string& out, std::string_view bytes) {
  for (unsigned char c : bytes) AppendUtf8(out, Windows1252ToCodePoint(c));
}

// Line ends are the same bytes in UTF-8 and Windows-1252, so the lines can
// be told apart before either decoding.
std::string DecodeUtf8OrAnsiLines(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // Extra room for high bytes, each of which grows to two or three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 4);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    if (IsValidUtf8(line)) {
      out.append(line);
    } else {
      AppendWindows1252(out, line);
    }
    // The whole run of line-end bytes, blank lines included, is copied unchanged, and the next
    // line starts after it.
    const std::size_t next = bytes.find_first_not_of("\r\n", end);
    out.append(bytes.substr(end, (next == std::string_view::npos ? bytes.size() : next) - end));
    start = next == std::string_view::npos ? bytes.size() : next;
  }
  return out;
}

}  // namespace

std::string DecodeText(std::string_view bytes, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Windows1252: return DecodeUtf8OrAnsiLines(bytes);
    case TTextEncoding::Utf8Bom: return DecodeUtf8OrAnsiLines(bytes.substr(3));
    case TTextEncoding::Utf16LE: return DecodeUtf16LE(bytes.substr(2));
  }
  return std::string(bytes);
}

}  // namespace larkspan

#pragma once

#include <string>
#include <string_view>

namespace larkspan {

enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Windows1252 };

// Files written on Windows arrive as UTF-8 (with or without BOM), UTF-16LE
// with BOM, or in the ANSI code page. A file without BOM that is not valid
// UTF-8 throughout is Windows1252: a file in the ANSI code page, or a UTF-8
// file that an editor or a tool gave a few ANSI lines.
TTextEncoding DetectTextEncoding(std::string_view bytes);

// Decodes file bytes into UTF-8, dropping any BOM. For the two UTF-8
// encodings and Windows1252 the encoding is decided line by line: a line
// that is valid UTF-8 is kept as it is, any other line is read as
// Windows-1252, so one stray byte never re-encodes the file's good lines.
std::string DecodeText(std::string_view bytes, TTextEncoding encoding);

// Maps one Windows-1252 byte to its code point (undefined bytes keep their
// value, as the Windows conversion does).
char32_t Windows1252ToCodePoint(unsigned char byte);

}  // namespace larkspan

#pragma once

#include <string>
#include <string_view>

namespace larkspan {

enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Windows1252 };

// Files written on Windows arrive as UTF-8 (with or without BOM), UTF-16LE
// with BOM, or in the ANSI code page; anything that is not valid UTF-8 and
// carries no BOM is taken as Windows-1252.
TTextEncoding DetectTextEncoding(std::string_view bytes);

// Decodes file bytes into UTF-8, dropping any BOM.
std::string DecodeText(std::string_view bytes, TTextEncoding encoding);

// Maps one Windows-1252 byte to its code point (undefined bytes keep their
// value, as the Windows conversion does).
char32_t Windows1252ToCodePoint(unsigned char byte);

}  // namespace larkspan

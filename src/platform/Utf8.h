#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace larkspan {

// Texts are UTF-8; where the program counts characters it counts code points
// and never cuts inside a multi-byte sequence.

inline bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Number of code points (continuation bytes are not counted).
std::size_t Utf8Length(std::string_view text);

// Number of UTF-16 code units the text needs (what SQL Server counts for
// national text): a character beyond the Basic Multilingual Plane takes two.
std::size_t Utf16Length(std::string_view text);

// The first `count` characters.
std::string_view Utf8Left(std::string_view text, std::size_t count);

// The last `count` characters.
std::string_view Utf8Right(std::string_view text, std::size_t count);

// True when the bytes form valid UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (U+FFFD for an invalid one).
void AppendUtf8(std::string& out, char32_t codePoint);

// ASCII-only case folding, which is what INI and settings names need.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);

// Removes leading and trailing blanks (space, tab, CR, LF, VT, FF).
std::string_view TrimBlanks(std::string_view text);

// Replaces every occurrence, left to right; returns how many there were.
std::size_t ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// The same on a copy.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to);
// Appends `text` to `out` with every occurrence replaced, left to right.
void AppendReplaced(std::string& out, std::string_view text, std::string_view from,
                    std::string_view to);

// The whole text as a decimal integer (an optional sign, then digits only).
bool TryParseInteger(std::string_view text, long long& value);

}  // namespace larkspan

#pragma once

#include <string>
#include <string_view>

#include "platform/Utf8.h"

// Small text operations the parsers share. All of them work on UTF-8 bytes:
// they only ever compare or change ASCII characters, so they never cut a
// multi-byte sequence.
namespace larkspan::parsetext {

void ToUpperAscii(std::string& text);
void ToLowerAscii(std::string& text);
bool ContainsNoCase(std::string_view text, std::string_view part);

void TrimInPlace(std::string& text);

// Every occurrence, left to right, case-sensitive; returns the count.
using larkspan::ReplaceAll;
// The first occurrence only; false when there is none.
bool ReplaceFirst(std::string& text, std::string_view from, std::string_view to);

// Removes one level of enclosing `quote` characters; doubled quotes inside
// become single. Texts not enclosed (shorter than two characters, or not
// starting and ending with the quote) are left as they are.
void DequoteInPlace(std::string& text, char quote);

// The general floating-point text with 15 significant digits: 255, 0.5,
// 1.23456789012346E17.
std::string FormatGeneralFloat(double value);

}  // namespace larkspan::parsetext

namespace larkspan::parsetext {

// Reads a decimal number with "." as the separator; blanks around it and a
// trailing "." are allowed. False for anything else.
bool ReadDecimal(std::string_view text, double& value);

// The decimal integer at the start of the text; false when it has none.
bool ReadLeadingInt(std::string_view text, int& value);

}  // namespace larkspan::parsetext

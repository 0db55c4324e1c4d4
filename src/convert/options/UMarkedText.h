#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// The escape marks of the one-line texts a session keeps ("DestFields",
// "TableMaps", field maps, "FieldsMaps"): a character that would be read as
// a separator is written as a mark, "|" as "{<bar>}", ";" as
// "{<semicolon>}", "," as "{<comma>}", a double quote as "{<quote>}", "="
// as "{<equals>}", "#" as "{<hash>}", and "{<" itself as "{<{>}".

// Replaces "{<" and every character of `special` by its mark.
std::string EscapeMarked(std::string_view text, std::string_view special);
// Turns every mark back into its text; anything else stays.
std::string UnescapeMarked(std::string_view text);
// `text` cut at every `separator`; empty parts remain.
std::vector<std::string_view> SplitAtEvery(std::string_view text, char separator);

}  // namespace larkspan

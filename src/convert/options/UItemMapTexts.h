#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/StringList.h"

namespace larkspan {

// The one-line texts of the item maps: entries joined by "|", each entry's
// parts joined by ";" (the "TableMaps" key, field map texts), and the
// "FieldsMaps" key, a comma text of source name=field map text items.
//
// A part holding "|" or ";" cannot be told apart from the separators, so
// such a text is written in an escaped form instead: it starts with "|" (an
// empty first entry, which no reader of the plain form accepts, so a plain
// text never starts with it), and inside the parts "|" is "{<bar>}", ";" is
// "{<semicolon>}" and "{<" is "{<{>}". Texts without those characters are
// written in the plain form, byte for byte as before.
using TMapEntry = std::vector<std::string>;

std::string EncodeMapEntries(const std::vector<TMapEntry>& entries);
// Reads either form; the plain form is split at every "|" and every ";",
// the parts untrimmed. With `hashIsSemicolon`, a plain text without any
// ";" has each "#" read as ";" (files of older versions). A text that is
// empty after trimming holds no entry.
std::vector<TMapEntry> DecodeMapEntries(std::string_view text, bool hashIsSemicolon);

// "FieldsMaps": the plain form is the comma text of the name=text items
// (an item with a blank, a comma or a double quote between double quotes).
// Its reader drops every double quote and splits at every ",", so an item
// holding a comma or a double quote, a name holding "=", or a "#" (read as
// ";" in a value without any ";") is written in an escaped form instead:
// the value starts with "," (an empty first item, which the plain writer
// never makes: it quotes an empty item), items are joined by "," without
// quotes, and in names and texts "," is "{<comma>}", a double quote
// "{<quote>}", "=" "{<equals>}", "#" "{<hash>}" and "{<" "{<{>}".
std::string EncodeFieldsMaps(const TStringList& maps);
// Reads either form; the plain form as files always were read: "#" taken
// as ";" in a value without any ";", every double quote dropped, split at
// every ","; empty items are dropped.
TStringList DecodeFieldsMaps(std::string_view value);

}  // namespace larkspan

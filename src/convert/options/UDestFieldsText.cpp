/*
 * Converts the write fields to and from the one-line "DestFields" text. Encoding uses the escaped
 * form for the whole list when any part of any field holds "|" or ";", and marks that form with a
 * leading "|". Decoding tells the two forms apart by that mark. It then splits entries at "|" and
 * parts at the separator chosen for that form.
 */
#include "convert/options/UDestFieldsText.h"

#include <stdexcept>

#include "convert/options/UMarkedText.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';

bool NeedsEscaping(std::string_view part) {
  return part.find_first_of("|;") != std::string_view::npos;
}

std::string EscapePart(std::string_view part) { return EscapeMarked(part, "|;"); }

char PlainPartSeparator(std::string_view text) {
  if (text.find(kPartSeparator) != std::string_view::npos) return kPartSeparator;
  // These fallbacks are tried in this order only when the text holds no ";"; a text holding none
  // of them is split at ";", so each entry stays one part and fails.
  for (char candidate : {',', '#', '*'}) {
    if (text.find(candidate) != std::string_view::npos) return candidate;
  }
  return kPartSeparator;
}

std::vector<TDestFieldText> ReadEntries(std::string_view entries, char separator, bool escaped) {
  std::vector<TDestFieldText> fields;
  for (std::string_view entry : SplitAtEvery(entries, kEntrySeparator)) {
    std::vector<std::string> parts;
    for (std::string_view part : SplitAtEvery(entry, separator))
      parts.push_back(escaped ? UnescapeMarked(part) : std::string(part));
    if (parts.size() < 3)
      throw std::runtime_error("TTableDestOptions.LoadFromFile, Parse Fields Error.");
    TDestFieldText& field = fields.emplace_back();
    field.FieldName = parts[0];
    field.ColumnType = parts[1];
    // Three parts mean there is no date format, and a fifth or later part is ignored.
    if (parts.size() == 3) {
      field.NullText = parts[2];
    } else {
      field.DateFormat = parts[2];
      field.NullText = parts[3];
    }
  }
  return fields;
}

}  // namespace

std::string EncodeDestFields(const std::vector<TDestFieldText>& fields) {
  bool escape = false;
  for (const TDestFieldText& field : fields) {
    escape = escape || NeedsEscaping(field.FieldName) || NeedsEscaping(field.ColumnType) ||
             NeedsEscaping(field.DateFormat) || NeedsEscaping(field.NullText);
  }
  const auto part = [escape](const std::string& text) { return escape ? EscapePart(text) : text; };
  // Fields {id, int, "", NULL} and {a;b, text, "", ""} give
  // "|id;int;;NULL|a{<semicolon>}b;text;;", with the leading "|" marking the escaped form.
  std::string text = escape ? std::string(1, kEntrySeparator) : std::string();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TDestFieldText& field = fields[i];
    if (i > 0) text += kEntrySeparator;
    text += part(field.FieldName) + kPartSeparator + part(field.ColumnType) + kPartSeparator +
            part(field.DateFormat) + kPartSeparator + part(field.NullText);
  }
  return text;
}

std::vector<TDestFieldText> DecodeDestFields(std::string_view text) {
  // Blanks around the text are dropped before the leading "|" is looked for.
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) return {};
  if (trimmed.front() == kEntrySeparator)
    return ReadEntries(trimmed.substr(1), kPartSeparator, true);
  return ReadEntries(trimmed, PlainPartSeparator(trimmed), false);
}

}  // namespace larkspan

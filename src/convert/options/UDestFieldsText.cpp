#include "convert/options/UDestFieldsText.h"

#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {
namespace {

constexpr char kEntrySeparator = '|';
constexpr char kPartSeparator = ';';

struct TPartMark {
  std::string_view mark;
  std::string_view text;
};

constexpr TPartMark kMarks[] = {
    {"{<bar>}", "|"},
    {"{<semicolon>}", ";"},
    {"{<{>}", "{<"},
};

bool NeedsEscaping(std::string_view part) {
  return part.find_first_of("|;") != std::string_view::npos;
}

std::string EscapePart(std::string_view part) {
  std::string text;
  text.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '|') {
      text += kMarks[0].mark;
    } else if (part[i] == ';') {
      text += kMarks[1].mark;
    } else if (part[i] == '{' && i + 1 < part.size() && part[i + 1] == '<') {
      text += kMarks[2].mark;
      ++i;
    } else {
      text += part[i];
    }
  }
  return text;
}

std::string UnescapePart(std::string_view text) {
  std::string part;
  part.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text.compare(i, 2, "{<") == 0) {
      for (const TPartMark& mark : kMarks) {
        if (text.compare(i, mark.mark.size(), mark.mark) == 0) {
          part += mark.text;
          i += mark.mark.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) part += text[i++];
  }
  return part;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

char PlainPartSeparator(std::string_view text) {
  if (text.find(kPartSeparator) != std::string_view::npos) return kPartSeparator;
  for (char candidate : {',', '#', '*'}) {
    if (text.find(candidate) != std::string_view::npos) return candidate;
  }
  return kPartSeparator;
}

std::vector<TDestFieldText> ReadEntries(std::string_view entries, char separator, bool escaped) {
  std::vector<TDestFieldText> fields;
  for (std::string_view entry : Split(entries, kEntrySeparator)) {
    std::vector<std::string> parts;
    for (std::string_view part : Split(entry, separator))
      parts.push_back(escaped ? UnescapePart(part) : std::string(part));
    if (parts.size() < 3)
      throw std::runtime_error("TTableDestOptions.LoadFromFile, Parse Fields Error.");
    TDestFieldText& field = fields.emplace_back();
    field.FieldName = parts[0];
    field.ColumnType = parts[1];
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
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) return {};
  if (trimmed.front() == kEntrySeparator)
    return ReadEntries(trimmed.substr(1), kPartSeparator, true);
  return ReadEntries(trimmed, PlainPartSeparator(trimmed), false);
}

}  // namespace larkspan

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace larkspan::ui {

// Values a SQL text defines for itself and uses by name:
//   DEFINE schema = "my schema" limit=10
//   select * from &&schema.orders limit &&limit
// A DEFINE line starts (after blanks) with the word DEFINE; its further
// tokens are name=value entries, a double-quoted part keeping its blanks.
// A reference is "&&" followed by the longest run of name characters
// (letters, digits, '_' and any non-ASCII character), so "&&t" never
// matches the start of "&&t2". The DEFINE lines are for this parser only:
// they are blanked (their line breaks kept) before the text goes to a
// server.
class TDefinedValuesParser {
public:
  using TValues = std::vector<std::pair<std::string, std::string>>;
  // The value for a referenced name, or nothing to leave the reference.
  using TLookup = std::function<std::optional<std::string>(const std::string& name)>;

  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& Text() const { return text_; }

  // Collects the entries of every DEFINE line (earlier entries win when a
  // name is defined twice).
  void ParseDefines();
  const TValues& Values() const { return values_; }
  // Names compare without regard to ASCII letter case.
  std::optional<std::string> Value(std::string_view name) const;

  // Replaces every reference to a defined name by its value; values are not
  // searched for references again.
  void SubstituteValues();
  // The names still referenced, each once (first spelling), in text order.
  std::vector<std::string> References() const;
  // Replaces each reference the lookup has a value for.
  void ReplaceReferences(const TLookup& lookup);
  void RemoveDefineLines();

  // The name=value tokens of one DEFINE line; nothing for any other line.
  static std::optional<TValues> ParseDefineLine(std::string_view line);

private:
  std::string text_;
  TValues values_;
};

}  // namespace larkspan::ui

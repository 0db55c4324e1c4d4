#pragma once

#include <string>

namespace larkspan {

class TDestOptions;
class TSourceOptions;

// Converts between a field map text and the map a pair of source and
// destination options hold. The text has one entry per source column, in
// source order, joined by "|"; an entry is include flag;source column;
// destination field;date format;key flag, the flags "-1" or "0" (see
// EncodeMapEntries for names that hold a separator).
class TFieldsMapStringTranslator {
 public:
  // Neither is owned; the caller sets them before each use.
  void SetOptions(TSourceOptions* source, TDestOptions* dest) {
    source_ = source;
    dest_ = dest;
  }

  // The map of the current options. The destination fields are parallel
  // either to the selected columns (as FromText leaves them) or to all
  // source columns (a new table's fields, one per source column); fails
  // naming the field when the destination holds too few.
  std::string ToText() const;
  // Replaces the source's column choice and the destination's fields by the
  // map of Text. An entry's include flag (and its key flag, when given) is
  // a Boolean text ("-1", "0", "True", "False"); anything else fails with
  // "'<text>' is not a valid boolean value", the options cleared up to that
  // entry. An empty Text fails the same way.
  void FromText(const std::string& text);

 private:
  TSourceOptions& Source() const;
  TDestOptions& Dest() const;

  TSourceOptions* source_ = nullptr;
  TDestOptions* dest_ = nullptr;
};

}  // namespace larkspan

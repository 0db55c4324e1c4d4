/*
 * Fills a statement that was split once with the current row's literals. CheckSet refuses the row
 * when any field that has a place has no value. Length is the text size with each place's span
 * swapped for its fill, and AppendTo copies the text between places and the fills in turn. A
 * conversion-expression place gets ExpressionHead, the literal and ExpressionTail, unless
 * ReplacesExpression is set; then the literal alone replaces the whole expression.
 */
#include "convert/write/USqlTemplate.h"

#include <stdexcept>

namespace larkspan {

bool TSqlTemplate::HasPlace(std::size_t field) const {
  for (const TPlace& place : places_)
    if (place.Field == field) return true;
  return false;
}

void TSqlTemplate::Reset() {
  // Only the flags are cleared; literal storage is kept for the next row.
  for (TFieldValue& value : values_) value.Set = false;
}

void TSqlTemplate::CheckSet() const {
  for (const TPlace& place : places_) {
    if (!values_[place.Field].Set) {
      throw std::logic_error("TSqlTemplate: field " + std::to_string(place.Field) +
                             " has no value in this row");
    }
  }
}

std::size_t TSqlTemplate::PlaceLength(const TPlace& place) const {
  const TFieldValue& value = values_[place.Field];
  if (!place.Expression || value.ReplacesExpression) return value.Literal.size();
  return value.ExpressionHead.size() + value.Literal.size() + value.ExpressionTail.size();
}

std::size_t TSqlTemplate::Length() const {
  CheckSet();
  std::size_t length = text_.size();
  // Example: a 40-character text with one 7-character place filled by 'abc' (5 characters) gives
  // 40 - 7 + 5 = 38.
  for (const TPlace& place : places_) length = length - place.Length + PlaceLength(place);
  return length;
}

void TSqlTemplate::AppendTo(std::string& out) const {
  CheckSet();
  std::size_t from = 0;
  for (const TPlace& place : places_) {
    // Needs places_ in ascending, non-overlapping offset order: each copy runs from the end of one
    // place to the start of the next.
    out.append(text_, from, place.Offset - from);
    const TFieldValue& value = values_[place.Field];
    if (place.Expression && !value.ReplacesExpression) {
      out.append(value.ExpressionHead).append(value.Literal).append(value.ExpressionTail);
    } else {
      out.append(value.Literal);
    }
    from = place.Offset + place.Length;
  }
  out.append(text_, from, std::string::npos);
}

std::string TSqlTemplate::Text() const {
  std::string text;
  // Length checks the values once here and AppendTo checks again, so a missing value throws before
  // anything is appended.
  text.reserve(Length());
  AppendTo(text);
  return text;
}

}  // namespace larkspan

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

class TSqlCreator;

// A statement text split once, when it is prepared, at the places where the
// write fields' values stand; every row then puts each field's literal into
// its places in one pass. A literal is never searched again, so a value that
// happens to hold another field's placeholder stays as it is, and no row
// searches the text at all.
//
// A place is a field's bare placeholder (":p_a_0") or, for a date field
// whose value goes through a conversion function, the whole expression
// around it (str_to_date(:p_a_0,'%Y-%m-%d')), which a null date replaces
// as a whole. TSqlCreator::MakeTemplate builds templates and
// TSqlCreator::RenderValue fills them. The literals' storage is kept from
// row to row.
class TSqlTemplate {
 public:
  std::size_t FieldCount() const { return values_.size(); }
  // Whether field i has a value for the current row.
  bool IsSet(std::size_t field) const { return values_.at(field).Set; }
  // Whether the text holds a place of field i.
  bool HasPlace(std::size_t field) const;
  // Forgets the current row's values (their storage stays).
  void Reset();

  // Appends the text with the current row's literals. Fails with
  // std::logic_error when a field that has a place has no value, so that
  // nothing of an abandoned row can reach a statement.
  void AppendTo(std::string& out) const;
  std::string Text() const;
  // The length AppendTo would add.
  std::size_t Length() const;

  // The text as it was split.
  const std::string& Source() const { return text_; }

 private:
  friend class TSqlCreator;

  struct TPlace {
    std::size_t Offset;  // in text_
    std::size_t Length;
    std::size_t Field;
    bool Expression;  // the whole conversion expression, not the placeholder alone
  };
  struct TFieldValue {
    std::string Literal;
    // Text of the field's conversion expression before and after its
    // placeholder.
    std::string ExpressionHead;
    std::string ExpressionTail;
    // The literal replaces the whole expression (a null date).
    bool ReplacesExpression = false;
    bool Set = false;
  };

  void CheckSet() const;
  std::size_t PlaceLength(const TPlace& place) const;

  std::string text_;
  std::vector<TPlace> places_;
  std::vector<TFieldValue> values_;
};

}  // namespace larkspan

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parse/UDateFormatParser.h"

namespace larkspan {

// Decides which destination fields get a date format from the source's
// sample rows, and offers the format choices of the destination's parser.
// The base takes part in nothing.
class TDateFormatMatcher {
public:
  virtual ~TDateFormatMatcher() = default;

  virtual TDateFormatParser* GetMatcherParser() { return parser_; }
  virtual std::string MatchFromSample(std::size_t column, const TSampleRows& rows);
  virtual bool CanMatch() const { return false; }
  virtual bool CanMatchField(std::string_view fieldName) const;

  // The sample's format for the field's column when this matcher handles
  // the field and has a parser; empty otherwise.
  std::string MatchFormat(std::string_view fieldName, std::size_t column, const TSampleRows& rows);
  // The parser's format list, or nothing without a parser.
  std::vector<std::string> GetFormatChoices();

protected:
  TDateFormatParser* parser_ = nullptr;  // not owned
};

// A file destination: every field takes part, and formats that a file
// cannot name (undetectable values, serial numbers, "yyyymm") give no
// format.
class TFileDateFormatMatcher : public TDateFormatMatcher {
public:
  explicit TFileDateFormatMatcher(TDateFormatParser& parser) { parser_ = &parser; }

  std::string MatchFromSample(std::size_t column, const TSampleRows& rows) override;
  bool CanMatch() const override { return true; }
  bool CanMatchField(std::string_view) const override { return true; }
};

}  // namespace larkspan

/*
 * Checks AppendReplaced and Replaced on one table: appending must give the prefix followed by what
 * Replaced returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

namespace larkspan {
namespace {

struct ReplaceCase {
  std::string prefix, text, from, to, expected;
};

TEST(AppendReplaced, AppendsTheTextWithEveryOccurrenceReplaced) {
  // Matches are found left to right without overlap, so "aaa" gives "ba", and an empty pattern
  // changes nothing.
  const ReplaceCase cases[] = {
      {"", "it's", "'", "''", "it''s"},
      {"x='", "a'b''c'", "'", "''", "x='a''b''''c''"},
      {"{", "a}b}", "}", "}}", "{a}}b}}"},
      {"keep", "", "'", "''", "keep"},
      {"", "aaa", "aa", "b", "ba"},
      {"", "abc", "", "x", "abc"},
      {"", "no quote", "'", "''", "no quote"},
  };
  for (const auto& c : cases) {
    std::string out = c.prefix;
    AppendReplaced(out, c.text, c.from, c.to);
    EXPECT_EQ(out, c.expected) << c.text;
    EXPECT_EQ(Replaced(c.text, c.from, c.to), c.expected.substr(c.prefix.size())) << c.text;
  }
}

}  // namespace
}  // namespace larkspan

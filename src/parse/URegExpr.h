#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// PCRE2 types, declared here so that callers need not include pcre2.h.
struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace larkspan {

class TRegExpr;

// The capture positions of the last match. Kept by the caller and reused for
// every subject, so that matching a value per row allocates nothing.
class TRegMatch {
public:
  TRegMatch() = default;
  ~TRegMatch();
  TRegMatch(const TRegMatch&) = delete;
  TRegMatch& operator=(const TRegMatch&) = delete;

  // Groups of the last successful match: 0 is the whole match.
  std::size_t GroupCount() const { return groups_; }
  bool HasGroup(std::size_t group) const;
  std::string_view Group(std::size_t group) const;
  std::size_t Start(std::size_t group) const;
  std::size_t End(std::size_t group) const;

private:
  friend class TRegExpr;
  void Reserve(std::size_t pairs);

  pcre2_real_match_data_8* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t groups_ = 0;
  std::string_view subject_;
};

// One Perl-compatible expression, compiled once in UTF mode (JIT-compiled
// where the platform allows) and then matched any number of times. Matching
// is const and may run on several threads, each with its own TRegMatch.
class TRegExpr {
public:
  // Raises std::invalid_argument with PCRE2's message for a bad pattern.
  explicit TRegExpr(std::string_view pattern);
  ~TRegExpr();
  TRegExpr(TRegExpr&& other) noexcept;
  TRegExpr& operator=(TRegExpr&& other) noexcept;
  TRegExpr(const TRegExpr&) = delete;
  TRegExpr& operator=(const TRegExpr&) = delete;

  const std::string& Pattern() const { return pattern_; }
  // Number of capture groups in the pattern.
  std::size_t CaptureCount() const { return captureCount_; }

  // Finds the first match at or after `offset`. Invalid UTF-8 in the subject
  // never matches inside the broken sequence and never fails the call. The
  // match refers to `subject`, which must outlive its use.
  bool Find(std::string_view subject, TRegMatch& match, std::size_t offset = 0) const;
  bool Matches(std::string_view subject, TRegMatch& match) const { return Find(subject, match); }

private:
  std::string pattern_;
  pcre2_real_code_8* code_ = nullptr;
  std::size_t captureCount_ = 0;
};

}  // namespace larkspan

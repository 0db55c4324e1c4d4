/*
 * Wraps 8-bit PCRE2. TRegExpr owns the compiled pattern and its capture count, fixed at
 * construction. TRegMatch owns match data that it reuses across calls. Find sizes that data to the
 * capture count plus one, records the subject view, and sets the number of valid groups only after
 * a match. The accessors read offset pairs from the ovector and give npos or an empty view for
 * unset or out-of-range groups.
 */
#include "parse/URegExpr.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>
#include <utility>

namespace larkspan {

TRegMatch::~TRegMatch() {
  if (data_) pcre2_match_data_free(data_);
}

void TRegMatch::Reserve(std::size_t pairs) {
  // The match data only grows. A pattern with fewer groups reuses the larger block, so alternating
  // patterns allocate at most once per new maximum.
  if (pairs <= capacity_) return;
  if (data_) pcre2_match_data_free(data_);
  data_ = pcre2_match_data_create(static_cast<uint32_t>(pairs), nullptr);
  if (!data_) throw std::bad_alloc();
  capacity_ = pairs;
}

bool TRegMatch::HasGroup(std::size_t group) const {
  if (group >= groups_) return false;
  // The ovector holds start and end pairs, so group g starts at entry 2g. A group that took no
  // part in the match is PCRE2_UNSET there.
  return pcre2_get_ovector_pointer(data_)[2 * group] != PCRE2_UNSET;
}

std::size_t TRegMatch::Start(std::size_t group) const {
  return HasGroup(group) ? pcre2_get_ovector_pointer(data_)[2 * group] : std::string_view::npos;
}

std::size_t TRegMatch::End(std::size_t group) const {
  return HasGroup(group) ? pcre2_get_ovector_pointer(data_)[2 * group + 1] : std::string_view::npos;
}

std::string_view TRegMatch::Group(std::size_t group) const {
  if (!HasGroup(group)) return {};
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
  // The length is end minus start. Matching "b+" against "abbc" gives 1 and 3, so group 0 is "bb".
  return subject_.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]);
}

TRegExpr::TRegExpr(std::string_view pattern) : pattern_(pattern) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  // MATCH_INVALID_UTF: source texts are not guaranteed to be valid UTF-8, and
  // a broken byte must make a value unreadable, not the run fail.
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(),
                        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &errorOffset, nullptr);
  if (!code_) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    // The offset is the code-unit position in the pattern where compilation failed.
    throw std::invalid_argument("Invalid regular expression '" + pattern_ + "' at " +
                                std::to_string(errorOffset) + ": " +
                                reinterpret_cast<const char*>(message));
  }
  // Without JIT support the interpreter is used; the results are the same.
  pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
  // The count excludes group 0, the whole match, hence the +1 in Find.
  uint32_t captures = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
  captureCount_ = captures;
}

TRegExpr::~TRegExpr() {
  if (code_) pcre2_code_free(code_);
}

// The source is left with a null code_, so its destructor frees nothing.
TRegExpr::TRegExpr(TRegExpr&& other) noexcept
    : pattern_(std::move(other.pattern_)),
      code_(std::exchange(other.code_, nullptr)),
      captureCount_(other.captureCount_) {}

TRegExpr& TRegExpr::operator=(TRegExpr&& other) noexcept {
  if (this != &other) {
    // The current compiled code is freed before the other's is taken over, so none leaks.
    if (code_) pcre2_code_free(code_);
    pattern_ = std::move(other.pattern_);
    code_ = std::exchange(other.code_, nullptr);
    captureCount_ = other.captureCount_;
  }
  return *this;
}

bool TRegExpr::Find(std::string_view subject, TRegMatch& match, std::size_t offset) const {
  // The match is reset and pointed at the new subject before any early return, so a false result
  // never leaves groups from an earlier match readable.
  match.Reserve(captureCount_ + 1);
  match.groups_ = 0;
  match.subject_ = subject;
  // An offset equal to the size still runs, so an empty match at the very end can be found.
  if (offset > subject.size()) return false;
  // PCRE2 refuses a null subject pointer even for an empty subject.
  static const char empty[] = "";
  const char* data = subject.data() ? subject.data() : empty;
  const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(data), subject.size(), offset, 0,
                             match.data_, nullptr);
  // A zero result would mean the ovector was too small, which Reserve rules out.
  if (rc <= 0) return false;  // no match, or a subject PCRE2 cannot read
  // Every group up to the capture count is reported. Groups that did not take part are filtered
  // out by HasGroup.
  match.groups_ = captureCount_ + 1;
  return true;
}

}  // namespace larkspan

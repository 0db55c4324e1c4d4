#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace larkspan {

// What the verification of one item found: the rows compared, the rows
// missing in the destination, the rows whose values differ and (where the
// destination must hold only the copy) the rows only in the destination,
// with the first keys of each kind; or, compared without a key, the two
// counts and whether the digests of the rows agree.
struct TVerifyReport {
  static constexpr std::size_t kKeysShown = 5;

  std::int64_t Rows = 0;
  std::int64_t Missing = 0;
  std::int64_t Different = 0;
  std::int64_t OnlyInDest = 0;
  // Rows the run kept in the bad-records file (they count as missing).
  std::int64_t Rejected = 0;
  // Rows only in the destination are differences (a Replace of one source).
  bool ReportsOnlyInDest = false;
  std::vector<std::string> MissingKeys;
  std::vector<std::string> DifferentKeys;
  std::vector<std::string> OnlyInDestKeys;

  // Compared by count and digest (no usable key).
  bool ByDigest = false;
  std::int64_t DestRows = 0;
  bool DigestsMatch = true;

  // Set when the verification itself could not be done.
  std::string Failure;

  void AddMissing(const std::string& key);
  void AddDifferent(const std::string& key);
  void AddOnlyInDest(const std::string& key);

  // The item is not verified as equal: a difference, or a failure.
  bool Failed() const;
  // The lines for the run's output: "Verified N rows: M missing, K
  // different" (", J only in the destination" where those count), then
  // "Missing keys: ...", "Different keys: ...", "Keys only in the
  // destination: ..." for the kinds found.
  std::vector<std::string> Lines() const;
};

}  // namespace larkspan

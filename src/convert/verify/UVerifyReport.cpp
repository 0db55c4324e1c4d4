/*
 * Counts the differences of one item and renders them. Each Add method raises its counter and
 * keeps only the first kKeysShown keys. Failed decides the outcome from the digest fields or the
 * counters, and Lines formats one summary line plus one key line per kind found.
 */
#include "convert/verify/UVerifyReport.h"

namespace larkspan {
namespace {

void Keep(std::vector<std::string>& keys, const std::string& key) {
  // Only the first kKeysShown (5) keys are kept; later ones are only counted.
  if (keys.size() < TVerifyReport::kKeysShown) keys.push_back(key);
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string text;
  // Keys are joined with ", ", so {"1","2"} gives "1, 2".
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text;
}

}  // namespace

void TVerifyReport::AddMissing(const std::string& key) {
  ++Missing;
  Keep(MissingKeys, key);
}

void TVerifyReport::AddDifferent(const std::string& key) {
  ++Different;
  Keep(DifferentKeys, key);
}

void TVerifyReport::AddOnlyInDest(const std::string& key) {
  ++OnlyInDest;
  Keep(OnlyInDestKeys, key);
}

bool TVerifyReport::Failed() const {
  if (!Failure.empty()) return true;
  // By digest, any count mismatch fails, even when the extra rows are only in the destination.
  if (ByDigest) return DestRows != Rows || !DigestsMatch;
  // Rows only in the destination fail only when they are reported, that is, for a Replace of one
  // source.
  return Missing > 0 || Different > 0 || (ReportsOnlyInDest && OnlyInDest > 0);
}

std::vector<std::string> TVerifyReport::Lines() const {
  if (!Failure.empty()) return {"Verify failed: " + Failure};
  // The rejected note attaches to the missing part only.
  const std::string rejected =
      Rejected > 0 ? " (" + std::to_string(Rejected) + " rejected into the bad-records file)" : "";
  const std::string rows = "Verified " + std::to_string(Rows) + " rows";
  if (ByDigest) {
    std::string line = rows + ", compared by count and digest: ";
    if (DestRows == Rows) {
      line += DigestsMatch ? "no difference"
                           : "the destination holds as many rows, but their values differ";
    } else if (DestRows < Rows) {
      line += std::to_string(Rows - DestRows) + " missing" + rejected + " (the destination holds " +
              std::to_string(DestRows) + " rows)";
    } else if (ReportsOnlyInDest) {
      line += std::to_string(DestRows - Rows) + " only in the destination (the destination holds " +
              std::to_string(DestRows) + " rows)";
    } else {
      line += "the destination holds " + std::to_string(DestRows) +
              " rows, and without a key its other rows cannot be told from the copied ones";
    }
    return {line};
  }
  std::string line = rows + ": " + std::to_string(Missing) + " missing" + rejected + ", " +
                     std::to_string(Different) + " different";
  if (ReportsOnlyInDest) line += ", " + std::to_string(OnlyInDest) + " only in the destination";
  std::vector<std::string> lines{line};
  if (!MissingKeys.empty()) lines.push_back("Missing keys: " + Joined(MissingKeys));
  if (!DifferentKeys.empty()) lines.push_back("Different keys: " + Joined(DifferentKeys));
  if (ReportsOnlyInDest && !OnlyInDestKeys.empty())
    lines.push_back("Keys only in the destination: " + Joined(OnlyInDestKeys));
  return lines;
}

}  // namespace larkspan

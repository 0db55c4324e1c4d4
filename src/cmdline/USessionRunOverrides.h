#pragma once

#include <optional>
#include <string>

namespace larkspan {

class TConvertSession;
class TStringList;

// Settings of the command line that replace a session's own for the run:
// "write_strategy", "verify", "parallel" and "resume". A setting not given
// keeps the session's.
struct TSessionRunOverrides {
  std::string WriteStrategy;
  std::optional<bool> Verify;
  std::optional<int> ParallelItems;
  std::optional<bool> Resume;

  // Raises std::invalid_argument, naming the parameter, for a value that is
  // not one of the parameter's values.
  static TSessionRunOverrides FromParams(const TStringList& params);

  void ApplyTo(TConvertSession& session) const;
};

}  // namespace larkspan

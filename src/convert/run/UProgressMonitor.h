#pragma once

#include <cstdint>
#include <string>

namespace larkspan {

// Shows how far a run is: the window's bar and labels, or a live line in a
// terminal. Progress is called for every row, so it must be cheap when it
// has nothing to show.
class TProgressMonitor {
public:
  virtual ~TProgressMonitor() = default;

  // -1: the total is unknown.
  virtual void SetTotal(std::int64_t count) = 0;
  virtual void Progress(std::int64_t count) = 0;
  virtual void Complete(std::int64_t count) = 0;
  virtual void Reset() = 0;
  virtual void SetErrorText(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
};

}  // namespace larkspan

#pragma once

#include <string>

namespace larkspan {

// The run page's output memo, implemented by the window.
class TOutputMemo {
public:
  virtual ~TOutputMemo() = default;

  virtual void Clear() = 0;
  virtual void AddLine(const std::string& text) = 0;
};

}  // namespace larkspan

#pragma once

#include <vector>

namespace larkspan {

class TDataConvertController;

// The controllers of one wizard in their fixed order (not owned): loads,
// saves and validates them all.
class TConvertSessionFormMapper {
public:
  void AddController(TDataConvertController& controller);
  void LoadSessionOptions();
  void SaveSessionOptions();
  // Stops at the first controller that fails.
  bool Validate();

private:
  std::vector<TDataConvertController*> controllers_;
};

}  // namespace larkspan

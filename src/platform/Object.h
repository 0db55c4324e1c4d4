#pragma once

#include <string_view>

namespace larkspan {

// The root of classes that are created by name: each names its own class,
// so a failed checked cast can say what it really got.
class TObject {
public:
  virtual ~TObject() = default;
  virtual std::string_view ClassName() const = 0;
};

// Declares ClassName() for a class created by name.
#define LARKSPAN_CLASS_NAME(name) \
  std::string_view ClassName() const override { return #name; }

}  // namespace larkspan

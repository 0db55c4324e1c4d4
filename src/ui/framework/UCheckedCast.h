#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace larkspan {

// The cast a controller makes of its generic package or model to the class
// it needs: "Cast Error: <declared> to <expected>, Real type: <actual>".
template <typename T, typename From>
T& CheckedCast(From* object, std::string_view declaredType, std::string_view expectedType) {
  if (auto* typed = dynamic_cast<T*>(object)) return *typed;
  throw std::runtime_error("Cast Error: " + std::string(declaredType) + " to " + std::string(expectedType) +
                           ", Real type: " + std::string(object ? object->ClassName() : "nil"));
}

}  // namespace larkspan

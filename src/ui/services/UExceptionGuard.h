#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace larkspan {

// Exceptions never cross Qt's event loop: Qt's own frames are not written
// for them. They are caught where our code is called from Qt (event
// dispatch, slots) and handed to one handler, which the application sets.
using TUnhandledExceptionHandler = std::function<void(const std::exception& e)>;

// nullptr restores the default: log the message at error level on "Global"
// and show it through the message service.
void SetUnhandledExceptionHandler(TUnhandledExceptionHandler handler);
// Never throws: a handler that fails is reported on standard error.
void HandleUnhandledException(const std::exception& e);
// For use inside a catch block; handles std::exception and anything else.
void HandleCurrentException();

// Wraps a slot so that an exception it raises goes to the handler instead
// of unwinding into Qt.
template <typename F>
auto Guarded(F f) {
  // Constrained so that Qt can count the arguments the slot takes.
  return [f = std::move(f)](auto&&... args) mutable
    requires std::invocable<F&, decltype(args)...>
  {
    try {
      f(std::forward<decltype(args)>(args)...);
    } catch (...) {
      HandleCurrentException();
    }
  };
}

}  // namespace larkspan

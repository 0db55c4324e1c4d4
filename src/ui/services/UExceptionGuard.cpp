/*
 * Routes exceptions caught where Qt calls our code to one settable handler kept in a
 * function-local static, falling back to logging plus an error message.
 */
#include "ui/services/UExceptionGuard.h"

#include <cstdio>
#include <stdexcept>

#include "log/ULog.h"
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

TUnhandledExceptionHandler& Handler() {
  static TUnhandledExceptionHandler handler;
  return handler;
}

void DefaultHandler(const std::exception& e) {
  TLog::GetGlobalLogger().Error(e.what());
  TUIServices::Messages().ShowError(e.what());
}

}  // namespace

void SetUnhandledExceptionHandler(TUnhandledExceptionHandler handler) { Handler() = std::move(handler); }

void HandleUnhandledException(const std::exception& e) {
  try {
    if (Handler()) {
      Handler()(e);
    } else {
      DefaultHandler(e);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n(while handling: %s)\n", failure.what(), e.what());
  } catch (...) {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

void HandleCurrentException() {
  try {
    // Rethrows the exception being handled so it can be sorted by type; outside a catch block this
    // would call std::terminate.
    throw;
  } catch (const std::exception& e) {
    HandleUnhandledException(e);
  } catch (...) {
    // Exceptions not derived from std::exception reach the handler as a runtime_error with a fixed
    // text.
    HandleUnhandledException(std::runtime_error("Unknown exception"));
  }
}

}  // namespace larkspan

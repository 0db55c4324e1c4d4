#pragma once

#include "ui/services/UExceptionGuard.h"

namespace larkspan {

// What window mode routes through the window while it runs: exceptions
// that reach Qt go to `onException`, the engine's error texts to the
// message service's error box, and the SSH tunnel's question about an
// unknown server key to a Yes/No box. Everything goes back when the object
// does, however window mode ends.
class TWindowModeHooks {
public:
  explicit TWindowModeHooks(TUnhandledExceptionHandler onException);
  ~TWindowModeHooks();
  TWindowModeHooks(const TWindowModeHooks&) = delete;
  TWindowModeHooks& operator=(const TWindowModeHooks&) = delete;
};

}  // namespace larkspan

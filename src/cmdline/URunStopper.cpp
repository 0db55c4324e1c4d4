/*
 * Links a stop request to the running executor under one mutex, so a stop never misses an executor
 * being attached. Only the first Stop records its signal.
 */
#include "cmdline/URunStopper.h"

#include "convert/run/USessionExecutor.h"

namespace larkspan {

void TRunStopper::Stop(int signal) {
  std::lock_guard lock(mutex_);
  if (!requested_.exchange(true)) signal_ = signal;
  if (executor_) executor_->Stop();
}

bool TRunStopper::Attach(TSessionExecutor* executor) {
  std::lock_guard lock(mutex_);
  if (requested_) return false;
  executor_ = executor;
  return true;
}

void TRunStopper::Detach() {
  std::lock_guard lock(mutex_);
  executor_ = nullptr;
}

}  // namespace larkspan

/*
 * Runs a producer loop on its own thread that fills ring slots through the supplied callback,
 * while the consumer takes them in order. Three counters under one mutex drive it: filled, taken
 * and freed. The worker waits until fewer than slots_ slots are unfreed, and Take frees the
 * previously taken slot before it waits for a filled one.
 */
#include "platform/data/ReadAhead.h"

#include <utility>

namespace larkspan::data {

TReadAhead::TReadAhead(std::size_t slots, std::function<bool(std::size_t)> fill)
    : slots_(slots < 1 ? 1 : slots), fill_(std::move(fill)) {
  worker_ = std::thread([this] { Run(); });
}

TReadAhead::~TReadAhead() { Stop(); }

void TReadAhead::Run() {
  for (std::uint64_t next = 0;; ++next) {
    {
      std::unique_lock lock(mutex_);
      // With 3 slots, the worker waits at next=3 until freedCount_ reaches 1, that is, until the
      // slot 0 taken first is handed back.
      freed_.wait(lock, [&] { return stopping_ || next - freedCount_ < slots_; });
      if (stopping_) break;
    }
    bool filled = false;
    std::exception_ptr error;
    try {
      filled = fill_(static_cast<std::size_t>(next % slots_));
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    if (filled) {
      ++filledCount_;
    } else {
      error_ = error;
    }
    filled_.notify_one();
    if (!filled) break;
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  filled_.notify_one();
}

std::optional<std::size_t> TReadAhead::Take() {
  std::unique_lock lock(mutex_);
  // A slot is freed only on the following Take, so the slot returned last stays the caller's until
  // then.
  if (freedCount_ < takenCount_) {
    freedCount_ = takenCount_;
    freed_.notify_one();
  }
  filled_.wait(lock, [&] { return stopping_ || takenCount_ < filledCount_ || ended_; });
  if (stopping_) return std::nullopt;
  if (takenCount_ < filledCount_) return static_cast<std::size_t>(takenCount_++ % slots_);
  // The stored error is rethrown once, and later calls return nullopt.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  return std::nullopt;
}

void TReadAhead::Stop() noexcept {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;  // whatever was filled but not taken is dropped
  }
  freed_.notify_one();
  if (worker_.joinable()) worker_.join();
}

}  // namespace larkspan::data

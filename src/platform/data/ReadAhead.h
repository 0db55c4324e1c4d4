#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace larkspan::data {

// Fills a ring of slots on a worker thread, at most all of them ahead of
// the one consumer, who takes them in order on its own thread. A slot's
// contents pass between the threads only through the counters guarded by
// one mutex, so the slots need no locking of their own.
class TReadAhead {
public:
  // fill(slot) fills the slot and returns true, or returns false when
  // there is nothing more to fill. An exception from it ends the filling;
  // Take passes it on once the slots filled before it are taken.
  TReadAhead(std::size_t slots, std::function<bool(std::size_t)> fill);
  ~TReadAhead();
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // Hands back the slot taken last and waits for the next one; nullopt
  // once every filled slot was taken (and after Stop).
  std::optional<std::size_t> Take();
  // Lets the worker finish the slot it is filling, fill no more, and waits
  // for it to end. The slots are free to the caller afterwards.
  void Stop() noexcept;

private:
  void Run();

  const std::size_t slots_;
  std::function<bool(std::size_t)> fill_;
  std::mutex mutex_;
  std::condition_variable filled_;  // the worker filled a slot or ended
  std::condition_variable freed_;   // the consumer handed a slot back, or Stop
  // Guarded by mutex_.
  std::uint64_t filledCount_ = 0;
  std::uint64_t takenCount_ = 0;
  std::uint64_t freedCount_ = 0;
  bool ended_ = false;
  bool stopping_ = false;
  std::exception_ptr error_;
  std::thread worker_;
};

}  // namespace larkspan::data

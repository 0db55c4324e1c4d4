#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace larkspan::testsupport::detail {

// One server for the whole test binary, started by the first test that asks
// and stopped when the static holding it is destroyed at exit. A failed start
// is kept and rethrown, so the remaining tests fail at once with the same
// message instead of each waiting for another doomed start.
template <class Server>
class SharedServer {
 public:
  template <class... Args>
  Server& Get(Args&&... args) {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    if (!server_) {
      try {
        server_ = std::make_unique<Server>(std::forward<Args>(args)...);
      } catch (...) {
        failure_ = std::current_exception();
        throw;
      }
    }
    return *server_;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<Server> server_;
  std::exception_ptr failure_;
};

}  // namespace larkspan::testsupport::detail

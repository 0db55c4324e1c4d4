#include "log/ULog.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Utf8.h"

namespace larkspan {
namespace {

struct LoggerRegistry {
  std::mutex mutex;  // loggers may be looked up from the tunnel's thread too
  std::vector<std::pair<std::string, std::unique_ptr<TLogger>>> loggers;  // insertion order
};

LoggerRegistry& Registry() {
  // Never destroyed: sinks and loggers may still be used by other statics
  // during shutdown.
  static auto* registry = new LoggerRegistry;
  return *registry;
}

}  // namespace

TLogger& TLog::GetLogger(const std::string& name) {
  LoggerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  for (auto& [known, logger] : registry.loggers) {
    if (SameTextAscii(known, name)) return *logger;
  }
  registry.loggers.emplace_back(name, std::make_unique<TLogger>());
  return *registry.loggers.back().second;
}

}  // namespace larkspan

/*
 * Looks up the target database's object factory and convert factory in the global stores. When the
 * store holds none, it throws std::runtime_error naming the caller, so callers always receive a
 * reference and never a null pointer.
 */
#include "convert/options/UTargetSide.h"

#include <stdexcept>
#include <string>

#include "convert/session/UDBConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"

namespace larkspan {
namespace {

// Marked noreturn, so the callers' dereference after the check is reached only with a non-null
// factory.
[[noreturn]] void NotSetUp(std::string_view user) {
  throw std::runtime_error(std::string(user) + ": the target database is not set up");
}

}  // namespace

TDBObjectFactory& RequireTargetDBObjectFactory(std::string_view user) {
  TDBObjectFactory* factory = TDBGlobalStore::TargetDBObjectFactory();
  if (!factory) NotSetUp(user);
  return *factory;
}

TDBConvertObjectFactory& RequireTargetConvertObjectFactory(std::string_view user) {
  TDBConvertObjectFactory* factory = TDBConvertGlobalStore::TargetConvertObjectFactory();
  if (!factory) NotSetUp(user);
  return *factory;
}

}  // namespace larkspan

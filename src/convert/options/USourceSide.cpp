/*
 * Turns the globally published source factories into references. When the store returns null, it
 * throws std::runtime_error naming the caller, so callers never hold a null factory.
 */
#include "convert/options/USourceSide.h"

#include <stdexcept>
#include <string>

#include "convert/session/UDBConvertGlobalStore.h"
#include "db/UDBGlobalStore.h"

namespace larkspan {
namespace {

// Both lookups share this, so their messages match, and each message starts with the caller's
// name.
[[noreturn]] void NotSetUp(std::string_view user) {
  throw std::runtime_error(std::string(user) + ": the source database is not set up");
}

}  // namespace

TDBObjectFactory& RequireSourceDBObjectFactory(std::string_view user) {
  TDBObjectFactory* factory = TDBGlobalStore::SourceDBObjectFactory();
  if (!factory) NotSetUp(user);
  return *factory;
}

TDBConvertObjectFactory& RequireSourceConvertObjectFactory(std::string_view user) {
  TDBConvertObjectFactory* factory = TDBConvertGlobalStore::SourceConvertObjectFactory();
  if (!factory) NotSetUp(user);
  return *factory;
}

}  // namespace larkspan

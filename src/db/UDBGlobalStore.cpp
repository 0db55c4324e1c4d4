#include "db/UDBGlobalStore.h"

namespace larkspan {
namespace {

TDBObjectFactory* gSource = nullptr;
TDBObjectFactory* gTarget = nullptr;

}  // namespace

TDBObjectFactory* TDBGlobalStore::SourceDBObjectFactory() { return gSource; }
TDBObjectFactory* TDBGlobalStore::TargetDBObjectFactory() { return gTarget; }

void TDBGlobalStore::Set(TDBObjectFactory* source, TDBObjectFactory* target) {
  gSource = source;
  gTarget = target;
}

}  // namespace larkspan

/*
 * Keeps the process's source and target factories in two plain globals and lets a TThreadSides
 * override them for its own thread through a thread-local chain.
 */
#include "db/UDBGlobalStore.h"

namespace larkspan {
namespace {

TDBObjectFactory* gSource = nullptr;
TDBObjectFactory* gTarget = nullptr;

}  // namespace

TDBGlobalStore::TThreadSides*& TDBGlobalStore::Current() {
  thread_local TThreadSides* current = nullptr;
  return current;
}

TDBObjectFactory* TDBGlobalStore::SourceDBObjectFactory() { return Current() ? Current()->source_ : gSource; }
TDBObjectFactory* TDBGlobalStore::TargetDBObjectFactory() { return Current() ? Current()->target_ : gTarget; }

// Each TThreadSides links to the one it shadows, so nested scopes restore the outer factories as
// they end in reverse order.
TDBGlobalStore::TThreadSides::TThreadSides(TDBObjectFactory* source, TDBObjectFactory* target)
    : source_(source), target_(target), previous_(Current()) {
  Current() = this;
}

TDBGlobalStore::TThreadSides::~TThreadSides() { Current() = previous_; }

void TDBGlobalStore::Set(TDBObjectFactory* source, TDBObjectFactory* target) {
  gSource = source;
  gTarget = target;
}

}  // namespace larkspan

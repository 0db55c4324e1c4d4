/*
 * Holds the process-wide source and target factories and lets a thread override them with nested
 * TThreadSides scopes. Lookups use the thread's innermost scope first and fall back to the
 * globals.
 */
#include "convert/session/UDBConvertGlobalStore.h"

namespace larkspan {
namespace {

TDBConvertObjectFactory* gSource = nullptr;
TDBConvertObjectFactory* gTarget = nullptr;

}  // namespace

TDBConvertGlobalStore::TThreadSides*& TDBConvertGlobalStore::Current() {
  // Each thread has its own chain, which starts null, so the globals apply.
  thread_local TThreadSides* current = nullptr;
  return current;
}

TDBConvertObjectFactory* TDBConvertGlobalStore::SourceConvertObjectFactory() {
  return Current() ? Current()->source_ : gSource;
}
TDBConvertObjectFactory* TDBConvertGlobalStore::TargetConvertObjectFactory() {
  return Current() ? Current()->target_ : gTarget;
}

TDBConvertGlobalStore::TThreadSides::TThreadSides(TDBConvertObjectFactory* source,
                                                  TDBConvertObjectFactory* target)
    : source_(source), target_(target), previous_(Current()) {
  Current() = this;
}

TDBConvertGlobalStore::TThreadSides::~TThreadSides() { Current() = previous_; }

void TDBConvertGlobalStore::Set(TDBConvertObjectFactory* source, TDBConvertObjectFactory* target) {
  gSource = source;
  gTarget = target;
}

}  // namespace larkspan

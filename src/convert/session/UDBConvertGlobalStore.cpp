#include "convert/session/UDBConvertGlobalStore.h"

namespace larkspan {
namespace {

TDBConvertObjectFactory* gSource = nullptr;
TDBConvertObjectFactory* gTarget = nullptr;

}  // namespace

TDBConvertObjectFactory* TDBConvertGlobalStore::SourceConvertObjectFactory() { return gSource; }
TDBConvertObjectFactory* TDBConvertGlobalStore::TargetConvertObjectFactory() { return gTarget; }

void TDBConvertGlobalStore::Set(TDBConvertObjectFactory* source, TDBConvertObjectFactory* target) {
  gSource = source;
  gTarget = target;
}

}  // namespace larkspan

/*
 * Keeps three process-wide values in file-local variables, which the static members of
 * TConvertGlobalStore read and write. The two pointers are stored as given and never deleted here.
 * They read as null until a setter runs, and callers such as TConvertSession check for that.
 */
#include "convert/session/UConvertGlobalStore.h"

namespace larkspan {
namespace {

bool gReadDateTimeAsText = false;
TConvertSessionObjectFactory* gSessionObjectFactory = nullptr;
const TConvertTypeOptions* gRunningConvertTypeOptions = nullptr;

}  // namespace

bool TConvertGlobalStore::ReadDateTimeAsText() { return gReadDateTimeAsText; }
void TConvertGlobalStore::SetReadDateTimeAsText(bool value) { gReadDateTimeAsText = value; }

TConvertSessionObjectFactory* TConvertGlobalStore::SessionObjectFactory() { return gSessionObjectFactory; }
void TConvertGlobalStore::SetSessionObjectFactory(TConvertSessionObjectFactory* factory) {
  gSessionObjectFactory = factory;
}

const TConvertTypeOptions* TConvertGlobalStore::RunningConvertTypeOptions() {
  return gRunningConvertTypeOptions;
}
void TConvertGlobalStore::SetRunningConvertTypeOptions(const TConvertTypeOptions* options) {
  gRunningConvertTypeOptions = options;
}

}  // namespace larkspan

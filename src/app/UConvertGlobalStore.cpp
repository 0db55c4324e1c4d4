/*
 * Keeps the dates-as-text flag in a file-level variable; it is false until something sets it.
 */
#include "app/UConvertGlobalStore.h"

namespace larkspan {
namespace {

bool gReadDateTimeAsText = false;

}  // namespace

bool TConvertGlobalStore::ReadDateTimeAsText() { return gReadDateTimeAsText; }

void TConvertGlobalStore::SetReadDateTimeAsText(bool value) { gReadDateTimeAsText = value; }

}  // namespace larkspan

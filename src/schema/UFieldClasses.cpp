/*
 * Sorts field data types into value classes: each test compares the type with its own fixed set,
 * and IsLobFieldType joins the binary and text sets.
 */
#include "schema/UFieldClasses.h"

namespace larkspan {

using enum data::TFieldType;

bool IsDateTimeFieldType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
         type == ftTimeStampOffset;
}

// ftAutoInc and ftCurrency count as numbers here, so they are written like any other number.
bool IsNumberFieldType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftFloat ||
         type == ftCurrency || type == ftBCD || type == ftAutoInc || type == ftLargeint ||
         type == ftShortint;
}

// ftVarBytes counts as a binary large object together with the blob types.
bool IsBinaryLobFieldType(TFieldType type) {
  return type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

bool IsTextLobFieldType(TFieldType type) {
  return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

bool IsLobFieldType(TFieldType type) {
  return IsBinaryLobFieldType(type) || IsTextLobFieldType(type);
}

bool IsBooleanFieldType(TFieldType type) { return type == ftBoolean; }

}  // namespace larkspan

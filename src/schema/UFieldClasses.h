#pragma once

#include "platform/data/FieldType.h"

namespace larkspan {

// How a value of a field data type is written: the classes the value
// renderer, the write strategies and the table structures share.
using data::TFieldType;

bool IsDateTimeFieldType(TFieldType type);    // date, time, date-time, time stamps
bool IsNumberFieldType(TFieldType type);      // integers, floats, currency, BCD, auto-inc
bool IsBinaryLobFieldType(TFieldType type);   // ftVarBytes, ftBlob, ftGraphic, ftOraBlob
bool IsTextLobFieldType(TFieldType type);     // ftMemo, ftFmtMemo, ftOraClob, ftWideMemo
bool IsLobFieldType(TFieldType type);         // binary or text large object
bool IsBooleanFieldType(TFieldType type);

}  // namespace larkspan

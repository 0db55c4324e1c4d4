/*
 * Turns a field type into its printable name by looking it up in a fixed table of names ordered
 * like the enumeration.
 */
#include "platform/data/FieldType.h"

namespace larkspan::data {

std::string_view FieldTypeName(TFieldType type) {
  static constexpr std::string_view kNames[] = {
      "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
      "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
      "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
      "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT",
      "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
      "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar",
      "ftWideMemo", "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte",
      "ftExtended", "ftConnection", "ftParams", "ftStream", "ftTimeStampOffset", "ftObject",
      "ftSingle"};
  // The enumerator's numeric value is used directly as the table position; any value beyond the
  // table yields "ftUnknown" instead of reading past its end.
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "ftUnknown";
}

}  // namespace larkspan::data

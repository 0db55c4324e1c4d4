#pragma once

namespace larkspan {

// Process-wide values of the conversion framework, set while the
// application object is constructed and read by the readers.
class TConvertGlobalStore {
public:
  // When set, date and time source values are read as canonical text
  // instead of in the locale's format.
  static bool ReadDateTimeAsText();
  static void SetReadDateTimeAsText(bool value);
};

}  // namespace larkspan

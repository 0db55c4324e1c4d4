#pragma once

namespace larkspan {

class TConvertSessionObjectFactory;
class TConvertTypeOptions;

// Process-wide values of the conversion framework, set while the
// application object is constructed (and by the runners).
class TConvertGlobalStore {
public:
  // When set, date and time source values are read as canonical text
  // instead of in the locale's format.
  static bool ReadDateTimeAsText();
  static void SetReadDateTimeAsText(bool value);

  // The session kind registry.
  static TConvertSessionObjectFactory* SessionObjectFactory();
  static void SetSessionObjectFactory(TConvertSessionObjectFactory* factory);

  // The kind options of the session being run.
  static const TConvertTypeOptions* RunningConvertTypeOptions();
  static void SetRunningConvertTypeOptions(const TConvertTypeOptions* options);
};

}  // namespace larkspan

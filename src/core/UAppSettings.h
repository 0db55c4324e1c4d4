#pragma once

namespace larkspan {

// Whether the main window opens its launch dialog at start. Stored inverted
// as the string value "NotShowLaunch" ("-1" / "0") under the program's key,
// so a missing value means the dialog shows.
class TAppSettings {
public:
  static void Load();
  static bool ShowLaunch();
  static void SetShowLaunch(bool value);
};

}  // namespace larkspan

#pragma once

namespace larkspan {

// What the program sets up before the application object exists, and tears
// down after it is gone: the debug log, the launch setting, and (as the
// engine grows) the per-kind class registrations.
void InitializeUnits();
void FinalizeUnits();

}  // namespace larkspan

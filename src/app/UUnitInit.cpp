#include "app/UUnitInit.h"

#include "app/UAppSettings.h"
#include "app/UExceptionStat.h"

namespace larkspan {

void InitializeUnits() {
  TDebugHelper::Initialize();
  TAppSettings::Load();
}

void FinalizeUnits() { TDebugHelper::Finalize(); }

}  // namespace larkspan

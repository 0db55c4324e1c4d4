/*
 * Registers the framework's empty packages and null controllers with TRttiUtil, each under a name
 * equal to its class name.
 */
#include "ui/framework/UUIClassInit.h"

#include "core/URttiUtil.h"
#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"

namespace larkspan {

// Call this before anything looks these classes up by name.
void RegisterFrameworkUIClasses() {
  TRttiUtil::Register<TPartUIPackage>("TPartUIPackage");
  TRttiUtil::Register<TNullItemMapUIPackage>("TNullItemMapUIPackage");
  TRttiUtil::Register<TNullItemMapController>("TNullItemMapController");
  TRttiUtil::Register<TNullFieldMapController>("TNullFieldMapController");
  TRttiUtil::Register<TNullPreviewController>("TNullPreviewController");
}

}  // namespace larkspan

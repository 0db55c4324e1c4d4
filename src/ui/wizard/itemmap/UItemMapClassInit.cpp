/*
 * Registers the item-map package and column controllers with the RTTI utility, and a TItemMapDlg
 * factory under its qualified name with the form registry, so each can be created by name. Lookups
 * of these names only succeed after this runs.
 */
#include "ui/wizard/itemmap/UItemMapClassInit.h"

#include "core/URttiUtil.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/wizard/itemmap/UItemMapDlg.h"
#include "ui/wizard/itemmap/UNToNItemMapController.h"

namespace larkspan {

void RegisterItemMapClasses() {
  TRttiUtil::Register<TItemMapUIPackage>("TItemMapUIPackage");
  TRttiUtil::Register<TNToNItemMapController>("TNToNItemMapController");
  TRttiUtil::Register<TTableItemMapSourceColumnController>("TTableItemMapSourceColumnController");
  TRttiUtil::Register<TTableItemMapDestColumnController>("TTableItemMapDestColumnController");
  TRttiUtil::Register<TTableItemMapFiledsConfigColumnController>("TTableItemMapFiledsConfigColumnController");
  TFormClassRegistry::Register(TRttiUtil::QualifiedName("TItemMapDlg"), [] { return std::make_unique<TItemMapDlg>(); });
}

}  // namespace larkspan

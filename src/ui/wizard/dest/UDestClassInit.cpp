/*
 * Registers the destination-side UI packages and controllers with TRttiUtil by their names. It
 * also registers three dialogs with TFormClassRegistry as factories that each build a new
 * instance. Lookups by these names can only succeed after this has run.
 */
#include "ui/wizard/dest/UDestClassInit.h"

#include "core/URttiUtil.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/wizard/dest/UMapFieldsDlg.h"
#include "ui/wizard/dest/USchemaContainController.h"
#include "ui/wizard/dest/USelectDestDBSchemaDlg.h"
#include "ui/wizard/dest/USetTableDlg.h"
#include "ui/wizard/dest/UTableDestController.h"
#include "ui/wizard/dest/UTableFieldMapController.h"

namespace larkspan {

// Each class is registered under its own name spelled out, so the string must match the class it
// names.
void RegisterDestClasses() {
  TRttiUtil::Register<TDestSchemaUIPackage>("TDestSchemaUIPackage");
  TRttiUtil::Register<TDestTableUIPackage>("TDestTableUIPackage");
  TRttiUtil::Register<TTableDestUIPackage>("TTableDestUIPackage");
  TRttiUtil::Register<TDestBatchDBUIPackage>("TDestBatchDBUIPackage");
  TRttiUtil::Register<TSchemaContainUIPackage>("TSchemaContainUIPackage");
  TRttiUtil::Register<TNItemDestSetUIPackage>("TNItemDestSetUIPackage");
  TRttiUtil::Register<TFieldMapUIPackage>("TFieldMapUIPackage");

  // Controllers are registered separately from the packages their views bind to.
  TRttiUtil::Register<TDestSchemaController>("TDestSchemaController");
  TRttiUtil::Register<TDestTableController>("TDestTableController");
  TRttiUtil::Register<TTableDestController>("TTableDestController");
  TRttiUtil::Register<TDestBatchDBController>("TDestBatchDBController");
  TRttiUtil::Register<TSchemaContainController>("TSchemaContainController");
  TRttiUtil::Register<T1ItemDestSetController>("T1ItemDestSetController");
  TRttiUtil::Register<TNItemDestSetController>("TNItemDestSetController");
  TRttiUtil::Register<TTableFieldMapController>("TTableFieldMapController");

  // Dialog keys are built through QualifiedName, unlike the plain names above. Each lambda returns
  // a fresh unique_ptr, so every request gets its own dialog.
  TFormClassRegistry::Register(TRttiUtil::QualifiedName("TSetTableDlg"),
                               [] { return std::make_unique<TSetTableDlg>(); });
  TFormClassRegistry::Register(TRttiUtil::QualifiedName("TSelectDestDBSchemaDlg"),
                               [] { return std::make_unique<TSelectDestDBSchemaDlg>(); });
  TFormClassRegistry::Register(TRttiUtil::QualifiedName("TMapFieldsDlg"),
                               [] { return std::make_unique<TMapFieldsDlg>(); });
}

}  // namespace larkspan

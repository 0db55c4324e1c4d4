/*
 * Registers the source pages' classes under their names so they can be created from the names the
 * session kind registry asks for. Packages and controllers go into the RTTI registry; dialogs go
 * into the form class registry with a factory that builds a new dialog on each call. A class must
 * be registered here before anything can create it by name.
 */
#include "ui/wizard/source/USourceClassInit.h"

#include <QDialog>

#include "core/URttiUtil.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/wizard/source/U1ItemSourceSetController.h"
#include "ui/wizard/source/UConvertRowsSelectController.h"
#include "ui/wizard/source/UNItemSourceSetController.h"
#include "ui/wizard/source/UOpenQueryDlg.h"
#include "ui/wizard/source/UOpenTableDlg.h"
#include "ui/wizard/source/UQuerySourceController.h"
#include "ui/wizard/source/USchemaChoiceController.h"
#include "ui/wizard/source/USelectSourceDBSchemaDlg.h"
#include "ui/wizard/source/UShowDataSourceController.h"
#include "ui/wizard/source/UTableSourceController.h"

namespace larkspan {
namespace {

// Registers T under its qualified name; each call of the factory returns a fresh T owned by the
// caller as a QDialog, so T must derive from QDialog and be default-constructible.
template <typename T>
void RegisterDialog(const char* className) {
  TFormClassRegistry::Register(TRttiUtil::QualifiedName(className),
                               [] { return std::unique_ptr<QDialog>(new T); });
}

}  // namespace

void RegisterSourceClasses() {
  // The UI packages; each string is the class's own name, the key it is later found by.
  TRttiUtil::Register<TSourceSchemaUIPackage>("TSourceSchemaUIPackage");
  TRttiUtil::Register<TSourceTableUIPackage>("TSourceTableUIPackage");
  TRttiUtil::Register<TTableSourceUIPackage>("TTableSourceUIPackage");
  TRttiUtil::Register<TSourceQueryUIPackage>("TSourceQueryUIPackage");
  TRttiUtil::Register<TQuerySourceUIPackage>("TQuerySourceUIPackage");
  TRttiUtil::Register<TShowDataSourceUIPackage>("TShowDataSourceUIPackage");
  TRttiUtil::Register<TSourceItemsUIPackage>("TSourceItemsUIPackage");
  TRttiUtil::Register<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
  TRttiUtil::Register<TNItemSourceSetUIPackage>("TNItemSourceSetUIPackage");
  TRttiUtil::Register<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage");

  // The controllers, registered the same way as the packages above.
  TRttiUtil::Register<TSourceSchemaController>("TSourceSchemaController");
  TRttiUtil::Register<TSourceTableController>("TSourceTableController");
  TRttiUtil::Register<TTableSourceController>("TTableSourceController");
  TRttiUtil::Register<TSourceQueryController>("TSourceQueryController");
  TRttiUtil::Register<TQuerySourceController>("TQuerySourceController");
  TRttiUtil::Register<TShowDataSourceController>("TShowDataSourceController");
  TRttiUtil::Register<TSourceItemsController>("TSourceItemsController");
  TRttiUtil::Register<TSchemaChoiceController>("TSchemaChoiceController");
  TRttiUtil::Register<T1ItemSourceSetController>("T1ItemSourceSetController");
  TRttiUtil::Register<TNItemSourceSetController>("TNItemSourceSetController");
  TRttiUtil::Register<TConvertRowsSelectController>("TConvertRowsSelectController");

  // The dialogs the source pages are shown in.
  RegisterDialog<TOpenTableDlg>("TOpenTableDlg");
  RegisterDialog<TOpenQueryDlg>("TOpenQueryDlg");
  RegisterDialog<TSelectSourceDBSchemaDlg>("TSelectSourceDBSchemaDlg");
}

}  // namespace larkspan

/*
 * Creates the UI packages, controllers and dialogs of a conversion wizard from the session kind's
 * shape (1-to-1, N-to-1 or N-to-N) and from its source and destination types. Class names per type
 * come from the registry. Each named creation goes through CreateNamed, which builds the qualified
 * class and checks its base class, so an unknown or mismatched name fails at run time. A shape
 * that a method does not handle mostly ends in ThrowShapeError with the kind's description.
 * TVestmarSessionUIObjectFactory adds a table field map and per-item-type dialogs and falls back
 * to the base for anything else.
 */
#include "ui/framework/UConvertSessionUIObjectFactory.h"

#include <QDialog>
#include <stdexcept>

#include "convert/session/UConvertSessionObjectFactory.h"
#include "convert/session/UConvertTypeOptions.h"
#include "convert/session/UDataConvertModel.h"
#include "core/URttiUtil.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UFormClassRegistry.h"

namespace larkspan {
namespace {

// Creates "U<name>.T<name>" and checks it is a T.
template <typename T>
std::unique_ptr<T> CreateNamed(const std::string& name, std::string_view expectedType) {
  // The short name, such as "GridPreviewController", is qualified by the session registry before
  // the object is created.
  return TRttiUtil::CreateObjectOf<T>(TConvertSessionObjectFactory::GetQualifiedClassName(name), expectedType);
}

// Set destinations get a plain field map package and the null field map controller.
bool IsSetDestType(const std::string& destType) {
  return destType == "TableSet" || destType == "MongoCollectionSet";
}

}  // namespace

TConvertSessionUIObjectFactory::TConvertSessionUIObjectFactory(const TConvertSessionObjectFactory& registry)
    : registry_(registry) {}

// Message is "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: " followed by the
// kind's description; this always throws.
void TConvertSessionUIObjectFactory::ThrowShapeError(const char* operation, const TConvertTypeOptions& kind) {
  throw std::runtime_error(std::string("TConvertSessionObjectFactory.") + operation +
                           " Error ConvertTypeOptions: " + kind.DescribeConvertType());
}

std::unique_ptr<TSourceUIPackage> TConvertSessionUIObjectFactory::NewSourceUIPackage(
    const std::string& sourceType) const {
  const std::string name = registry_.GetSourceTypeClass(sourceType, "SourceUIPackage");
  auto package = CreateNamed<TSourceUIPackage>(name, "TSourceUIPackage");
  package->SourceType =
      name == "ShowDataSourceUIPackage" ? TConvertSessionObjectFactory::GetOriginType(sourceType) : sourceType;
  return package;
}

std::unique_ptr<TSourceController> TConvertSessionUIObjectFactory::NewSourceController(
    const std::string& sourceType) const {
  const std::string name = registry_.GetSourceTypeClass(sourceType, "SourceController");
  auto controller = CreateNamed<TSourceController>(name, "TSourceController");
  // Same rule as for the package, so a package and its controller agree on the type they show.
  controller->SourceType =
      name == "ShowDataSourceController" ? TConvertSessionObjectFactory::GetOriginType(sourceType) : sourceType;
  return controller;
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewSourceSetChoiceUIPackage(
    const std::string& sourceType) const {
  return CreateNamed<TPartUIPackage>(registry_.GetSourceTypeClass(sourceType, "SourceSetChoiceUIPackage"),
                                     "TPartUIPackage");
}

std::unique_ptr<TDataConvertController> TConvertSessionUIObjectFactory::NewSourceSetChoiceController(
    const std::string& sourceType) const {
  return CreateNamed<TDataConvertController>(
      registry_.GetSourceTypeClass(sourceType, "SourceSetChoiceController"), "TDataConvertController");
}

std::unique_ptr<TDestUIPackage> TConvertSessionUIObjectFactory::NewDestUIPackage(const std::string& destType) const {
  auto package = CreateNamed<TDestUIPackage>(registry_.GetDestTypeClass(destType, "DestUIPackage"), "TDestUIPackage");
  package->DestType = destType;
  return package;
}

std::unique_ptr<TDestController> TConvertSessionUIObjectFactory::NewDestController(
    const std::string& destType) const {
  auto controller =
      CreateNamed<TDestController>(registry_.GetDestTypeClass(destType, "DestController"), "TDestController");
  // DestType is set from the argument as given; no origin mapping is applied on the destination
  // side.
  controller->DestType = destType;
  return controller;
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewDestSetContainUIPackage(
    const std::string& destType) const {
  return CreateNamed<TPartUIPackage>(registry_.GetDestTypeClass(destType, "DestSetContainUIPackage"),
                                     "TPartUIPackage");
}

std::unique_ptr<TDataConvertController> TConvertSessionUIObjectFactory::NewDestSetContainController(
    const std::string& destType) const {
  return CreateNamed<TDataConvertController>(registry_.GetDestTypeClass(destType, "DestSetContainController"),
                                             "TDataConvertController");
}

std::unique_ptr<TSourceSetController> TConvertSessionUIObjectFactory::NewSourceSetController(
    const TConvertTypeOptions& kind) const {
  std::unique_ptr<TSourceSetController> controller;
  // 1-to-1 uses the single-item controller, with the source type itself as its item type.
  if (kind.Is1To1()) {
    controller = CreateNamed<TSourceSetController>("1ItemSourceSetController", "TSourceSetController");
    controller->ItemType = kind.SourceType;
    return controller;
  }
  // Any shape other than the three ends here.
  if (!kind.IsNTo1() && !kind.IsNToN()) ThrowShapeError("NewSourceSetController", kind);
  controller = CreateNamed<TSourceSetController>("NItemSourceSetController", "TSourceSetController");
  // For N items the item type is the set's element type from GetSetItemType, and SetType records
  // which of the two N shapes applies.
  controller->ItemType = GetSetItemType(kind.SourceType);
  controller->SetType = kind.IsNTo1() ? "SetTypeNTo1" : "SetTypeNToN";
  return controller;
}

std::unique_ptr<TDestSetController> TConvertSessionUIObjectFactory::NewDestSetController(
    const TConvertTypeOptions& kind) const {
  std::unique_ptr<TDestSetController> controller;
  // N-to-1 writes into one destination item, so it shares the single-item destination controller
  // with 1-to-1.
  if (kind.Is1To1() || kind.IsNTo1()) {
    controller = CreateNamed<TDestSetController>("1ItemDestSetController", "TDestSetController");
    controller->ItemType = kind.DestType;
  } else if (kind.IsNToN()) {
    controller = CreateNamed<TDestSetController>("NItemDestSetController", "TDestSetController");
    controller->ItemType = GetSetItemType(kind.DestType);
  } else {
    ThrowShapeError("NewDestSetController", kind);
  }
  return controller;
}

std::unique_ptr<TSourceUIPackage> TConvertSessionUIObjectFactory::NewSourceAreaUIPackage(
    const TConvertTypeOptions& kind) const {
  // 1-to-1 reuses the per-type source package, with its origin-type rule.
  if (kind.Is1To1()) return NewSourceUIPackage(kind.SourceType);
  if (!kind.IsNTo1() && !kind.IsNToN()) ThrowShapeError("NewSourceAreaUIPackage", kind);
  auto package = CreateNamed<TSourceUIPackage>("NItemSourceSetUIPackage", "TSourceUIPackage");
  package->SourceType = GetSetItemType(kind.SourceType);
  package->SetType = kind.IsNTo1() ? "SetTypeNTo1" : "SetTypeNToN";
  return package;
}

std::unique_ptr<TDestUIPackage> TConvertSessionUIObjectFactory::NewDestAreaUIPackage(
    const TConvertTypeOptions& kind) const {
  // Both shapes with one destination item reuse the per-type destination package.
  if (kind.Is1To1() || kind.IsNTo1()) return NewDestUIPackage(kind.DestType);
  if (!kind.IsNToN()) ThrowShapeError("NewDestAreaUIPackage", kind);
  auto package = CreateNamed<TDestUIPackage>("NItemDestSetUIPackage", "TDestUIPackage");
  package->DestType = GetSetItemType(kind.DestType);
  return package;
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewExecuteUIPackage(
    const TConvertTypeOptions& kind) const {
  // One run page for 1-to-1 and one N-item run page shared by both N shapes; the controller below
  // follows the same split.
  if (kind.Is1To1()) return CreateNamed<TPartUIPackage>("ConvertExecuteUIPackage", "TPartUIPackage");
  if (kind.IsNTo1() || kind.IsNToN()) {
    return CreateNamed<TPartUIPackage>("NItemConvertExecuteUIPackage", "TPartUIPackage");
  }
  ThrowShapeError("NewExecuteUIPackage", kind);
}

std::unique_ptr<TConvertExecuteController> TConvertSessionUIObjectFactory::NewExcuteController(
    const TConvertTypeOptions& kind) const {
  if (kind.Is1To1()) {
    return CreateNamed<TConvertExecuteController>("ConvertSessionExecuteController", "TConvertExecuteController");
  }
  if (kind.IsNTo1() || kind.IsNToN()) {
    return CreateNamed<TConvertExecuteController>("NItemConvertSessionExecuteController",
                                                 "TConvertExecuteController");
  }
  ThrowShapeError("NewExcuteController", kind);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewItemMapUIPackage(
    const TConvertTypeOptions& kind) const {
  // Only N-to-N maps items; the other two shapes get the null item map package and controller.
  if (kind.Is1To1() || kind.IsNTo1()) return std::make_unique<TNullItemMapUIPackage>();
  if (kind.IsNToN()) return CreateNamed<TPartUIPackage>("ItemMapUIPackage", "TPartUIPackage");
  ThrowShapeError("NewItemMapUIPackage", kind);
}

std::unique_ptr<TItemMapController> TConvertSessionUIObjectFactory::NewItemMapController(
    const TConvertTypeOptions& kind) const {
  if (kind.Is1To1() || kind.IsNTo1()) return std::make_unique<TNullItemMapController>();
  // An unknown shape gives nullptr here instead of an exception, so callers must check the result.
  if (!kind.IsNToN()) return nullptr;
  auto controller = CreateNamed<TItemMapController>("NToNItemMapController", "TItemMapController");
  // The controller keeps a pointer to kind, which must outlive it.
  controller->ConvertTypeOptions = &kind;
  return controller;
}

std::unique_ptr<TConvertUIPackage> TConvertSessionUIObjectFactory::NewConvertUIPackage(
    const TConvertTypeOptions& kind) const {
  // N-to-N gets the batch package; either package is given this factory and the kind.
  if (kind.IsNToN()) return std::make_unique<TBatchConvertUIPackage>(*this, kind);
  return std::make_unique<TConvertUIPackage>(*this, kind);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewGridPreviewUIPackage(
    const TConvertTypeOptions& kind) const {
  // Only a "Table" destination gets a grid preview; any other gets a plain package and the null
  // preview controller.
  if (kind.DestType == "Table") return CreateNamed<TPartUIPackage>("GridPreviewUIPackage", "TPartUIPackage");
  return std::make_unique<TPartUIPackage>();
}

std::unique_ptr<TPreviewController> TConvertSessionUIObjectFactory::NewGridPreviewController(
    const TConvertTypeOptions& kind) const {
  if (kind.DestType == "Table") return CreateNamed<TPreviewController>("GridPreviewController", "TPreviewController");
  return std::make_unique<TNullPreviewController>();
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewFieldMapUIPackage(
    const TConvertTypeOptions& kind) const {
  // Set destinations get a plain package here; the base controller factory below throws for any
  // other destination, and TVestmarSessionUIObjectFactory adds one for "Table".
  if (IsSetDestType(kind.DestType)) return std::make_unique<TPartUIPackage>();
  return CreateNamed<TPartUIPackage>("FieldMapUIPackage", "TPartUIPackage");
}

std::unique_ptr<TFieldMapController> TConvertSessionUIObjectFactory::NewFieldMapController(
    const TConvertTypeOptions& kind) const {
  if (IsSetDestType(kind.DestType)) return std::make_unique<TNullFieldMapController>();
  ThrowShapeError("NewFieldMapController", kind);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewRowsSelectUIPackage() const {
  return CreateNamed<TPartUIPackage>("ConvertRowsSelectUIPackage", "TPartUIPackage");
}

std::unique_ptr<TDataConvertController> TConvertSessionUIObjectFactory::NewRowsSelectController() const {
  return CreateNamed<TDataConvertController>("ConvertRowsSelectController", "TDataConvertController");
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIObjectFactory::NewMiscUIPackage() const {
  return CreateNamed<TPartUIPackage>("ConvertMiscUIPackage", "TPartUIPackage");
}

std::unique_ptr<TDataConvertController> TConvertSessionUIObjectFactory::NewMiscController() const {
  return CreateNamed<TDataConvertController>("ConvertMiscController", "TDataConvertController");
}

std::unique_ptr<TConvertSessionViewConfiguration> TConvertSessionUIObjectFactory::NewViewConfiguration(
    TConvertSession& session, TConvertUIPackage& package) const {
  return std::make_unique<TConvertSessionViewConfiguration>(*this, session, package);
}

std::unique_ptr<QDialog> TConvertSessionUIObjectFactory::CreateDialog(const std::string& name) {
  // Dialogs come from the form class registry by qualified name, not through CreateNamed.
  return TFormClassRegistry::Create(TConvertSessionObjectFactory::GetQualifiedClassName(name));
}

std::unique_ptr<QDialog> TConvertSessionUIObjectFactory::NewDialog(const std::string& itemType,
                                                                   const std::string& dlgType) const {
  // Only a one-table destination has the preview grid.
  if (dlgType == "Summary") return CreateDialog(itemType == "Table" ? "PreviewSummaryDlg" : "SimpleSummaryDlg");
  // For Convert, a set item type, as judged by IsSetType, gets the all-items output dialog; any
  // other dlgType throws.
  if (dlgType == "Convert") return CreateDialog(IsSetType(itemType) ? "OutputAllDlg" : "OutputDlg");
  throw std::runtime_error("Error ItemType/DlgType: " + itemType + "/" + dlgType);
}

std::unique_ptr<TFieldMapController> TVestmarSessionUIObjectFactory::NewFieldMapController(
    const TConvertTypeOptions& kind) const {
  // Only "Table" gets a field map controller here; set destinations still get the null one from
  // the base, and other types throw there.
  if (kind.DestType == "Table") {
    return CreateNamed<TFieldMapController>("TableFieldMapController", "TFieldMapController");
  }
  return TConvertSessionUIObjectFactory::NewFieldMapController(kind);
}

std::unique_ptr<QDialog> TVestmarSessionUIObjectFactory::NewDialog(const std::string& itemType,
                                                                   const std::string& dlgType) const {
  struct Entry {
    const char* dlgType;
    const char* itemType;
    const char* dialog;
  };
  // Matched on both the dialog kind and the item type; the first match wins, and unmatched pairs
  // such as Summary and Convert go to the base factory.
  static constexpr Entry kDialogs[] = {
      {"Source", "Table", "OpenTableDlg"},
      {"Source", "Query", "OpenQueryDlg"},
      {"SourceSet", "TableSet", "SelectSourceDBSchemaDlg"},
      {"DestSet", "TableSet", "SelectDestDBSchemaDlg"},
      {"Dest", "Table", "SetTableDlg"},
  };
  for (const auto& entry : kDialogs) {
    if (dlgType == entry.dlgType && itemType == entry.itemType) return CreateDialog(entry.dialog);
  }
  return TConvertSessionUIObjectFactory::NewDialog(itemType, dlgType);
}

}  // namespace larkspan

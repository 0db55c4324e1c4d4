#pragma once

#include <memory>
#include <string>

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UConvertUIPackage.h"
#include "ui/framework/UUIPackage.h"

class QDialog;

namespace larkspan {

class TConvertSession;
class TConvertSessionObjectFactory;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;

// The window roles of the session kind registry: page packages,
// controllers and dialogs. The class names come from the engine registry's
// role tables ("SourceUIPackage", "DestController" ...) and from the shape
// of the kind; the objects are created by name (a class of another base
// fails with "Cast Error: TObject to <base>, Real type: <class>"). It lives
// beside the engine registry because the engine never includes Qt.
class TConvertSessionUIObjectFactory {
public:
  explicit TConvertSessionUIObjectFactory(const TConvertSessionObjectFactory& registry);
  virtual ~TConvertSessionUIObjectFactory() = default;

  const TConvertSessionObjectFactory& Registry() const { return registry_; }

  // By the role registered for a type. "ShowDataSourceUIPackage" and
  // "ShowDataSourceController" wrap the page of the type's "_Origin" type.
  std::unique_ptr<TSourceUIPackage> NewSourceUIPackage(const std::string& sourceType) const;
  std::unique_ptr<TSourceController> NewSourceController(const std::string& sourceType) const;
  std::unique_ptr<TPartUIPackage> NewSourceSetChoiceUIPackage(const std::string& sourceType) const;
  std::unique_ptr<TDataConvertController> NewSourceSetChoiceController(const std::string& sourceType) const;
  std::unique_ptr<TDestUIPackage> NewDestUIPackage(const std::string& destType) const;
  std::unique_ptr<TDestController> NewDestController(const std::string& destType) const;
  std::unique_ptr<TPartUIPackage> NewDestSetContainUIPackage(const std::string& destType) const;
  std::unique_ptr<TDataConvertController> NewDestSetContainController(const std::string& destType) const;

  // By the shape of the kind. A kind of no known shape fails with
  // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: ...",
  // except NewItemMapController (nullptr) and NewConvertUIPackage
  // (TConvertUIPackage).
  std::unique_ptr<TSourceSetController> NewSourceSetController(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TDestSetController> NewDestSetController(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TSourceUIPackage> NewSourceAreaUIPackage(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TDestUIPackage> NewDestAreaUIPackage(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TPartUIPackage> NewExecuteUIPackage(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TConvertExecuteController> NewExcuteController(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TPartUIPackage> NewItemMapUIPackage(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TItemMapController> NewItemMapController(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TConvertUIPackage> NewConvertUIPackage(const TConvertTypeOptions& kind) const;

  // By the destination type.
  std::unique_ptr<TPartUIPackage> NewGridPreviewUIPackage(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TPreviewController> NewGridPreviewController(const TConvertTypeOptions& kind) const;
  std::unique_ptr<TPartUIPackage> NewFieldMapUIPackage(const TConvertTypeOptions& kind) const;
  // TNullFieldMapController for "TableSet" and "MongoCollectionSet", else
  // "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: ...".
  virtual std::unique_ptr<TFieldMapController> NewFieldMapController(const TConvertTypeOptions& kind) const;

  // The same classes for every kind.
  std::unique_ptr<TPartUIPackage> NewRowsSelectUIPackage() const;
  std::unique_ptr<TDataConvertController> NewRowsSelectController() const;
  std::unique_ptr<TPartUIPackage> NewMiscUIPackage() const;
  std::unique_ptr<TDataConvertController> NewMiscController() const;

  std::unique_ptr<TConvertSessionViewConfiguration> NewViewConfiguration(TConvertSession& session,
                                                                         TConvertUIPackage& package) const;

  // A wizard dialog: "Summary" and "Convert" here, the rest by the product.
  // Any other pair fails with "Error ItemType/DlgType: <item>/<dialog>".
  virtual std::unique_ptr<QDialog> NewDialog(const std::string& itemType, const std::string& dlgType) const;

protected:
  [[noreturn]] static void ThrowShapeError(const char* operation, const TConvertTypeOptions& kind);
  static std::unique_ptr<QDialog> CreateDialog(const std::string& name);

private:
  const TConvertSessionObjectFactory& registry_;
};

// The four database-to-database kinds of this program.
class TVestmarSessionUIObjectFactory : public TConvertSessionUIObjectFactory {
public:
  using TConvertSessionUIObjectFactory::TConvertSessionUIObjectFactory;

  // TTableFieldMapController for the destination type "Table".
  std::unique_ptr<TFieldMapController> NewFieldMapController(const TConvertTypeOptions& kind) const override;
  // The source, set and destination dialogs of tables and queries.
  std::unique_ptr<QDialog> NewDialog(const std::string& itemType, const std::string& dlgType) const override;
};

}  // namespace larkspan

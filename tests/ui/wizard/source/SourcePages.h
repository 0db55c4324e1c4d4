#pragma once

// The source pages bound to a real session of each kind, the other areas
// played by the framework's test pages, against the stand-in (source) and
// MariaDB (target).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertTypeOptions.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UConvertUIPackage.h"

namespace larkspan::test {

// The controls of the areas that are not the source's, by the names the
// framework's test pages bind, and the rows selection of the summary page.
inline std::unique_ptr<QDialog> NewOtherAreasDialog() {
  auto dialog = std::make_unique<QDialog>();
  dialog->setObjectName("dlgOtherAreas");
  for (const char* name : {"cbbDestTable", "cbbItemMap", "cbbFieldMap", "cbbPreview", "cbbExecute", "cbbMisc"}) {
    (new QComboBox(dialog.get()))->setObjectName(name);
  }
  auto* rows = new QComboBox(dialog.get());
  rows->setObjectName("cbbConvertRows");
  rows->addItems({"All", "Part"});
  for (const char* name : {"edtConvertRows", "edtSkipRows"}) {
    auto* edit = new QSpinBox(dialog.get());
    edit->setObjectName(name);
    edit->setRange(0, 1000000);
  }
  (new QLabel("Skip Rows", dialog.get()))->setObjectName("lblSkipRows");
  return dialog;
}

// One session of a kind with its source page dialog (from the registry)
// and all controllers assembled; members go in reverse order.
class TSourcePage {
  TVestmarSessionUIObjectFactory roles_;

public:
  // `addControls` puts controls that only some dialogs carry on the page.
  TSourcePage(TVestmarSessionObjectFactory& registry, const std::string& kind,
              const std::function<void(QDialog&)>& addControls = {})
      : roles_(registry) {
    Session = registry.NewSession(TConvertTypeOptions::CreateByConvertType(kind));
    const TConvertTypeOptions& type = Session->ConvertTypeOptions();
    Dialog = type.Is1To1() ? roles_.NewDialog(type.SourceType, "Source") : roles_.NewDialog(type.SourceType, "SourceSet");
    if (addControls) addControls(*Dialog);
    Others = NewOtherAreasDialog();
    Package = roles_.NewConvertUIPackage(type);
    Package->SourceAreaUIPackage().BindControls(*Dialog);
    for (TUIPackage* area : std::initializer_list<TUIPackage*>{&Package->DestAreaUIPackage(), &Package->ItemMapUIPackage(),
                             &Package->FieldMapUIPackage(), &Package->PreviewUIPackage(),
                             &Package->RowsSelectUIPackage(), &Package->ExecuteUIPackage(), &Package->MiscUIPackage()}) {
      area->BindControls(*Others);
    }
    Configuration = roles_.NewViewConfiguration(*Session, *Package);
  }
  ~TSourcePage() {
    Configuration.reset();
    Package.reset();
  }

  template <typename T = QWidget>
  T& Control(const char* name) const {
    if (auto* control = Dialog->findChild<T*>(name)) return *control;
    if (auto* control = Others->findChild<T*>(name)) return *control;
    throw std::runtime_error(std::string("No control ") + name);
  }
  QComboBox& Combo(const char* name) const { return Control<QComboBox>(name); }
  void Choose(const char* combo, const std::string& text) const {
    QComboBox& box = Combo(combo);
    box.setCurrentIndex(box.findText(QString::fromStdString(text)));
  }
  TSourceSetOptions& SourceSet() const { return Session->SourceSetOptions(); }
  TTableSourceOptions& TableSource() const { return dynamic_cast<TTableSourceOptions&>(SourceSet().SourceOptions()); }
  TQuerySourceOptions& QuerySource() const { return dynamic_cast<TQuerySourceOptions&>(SourceSet().SourceOptions()); }
  TSchemaChoiceOptions& Choice() const {
    return dynamic_cast<TSchemaChoiceOptions&>(dynamic_cast<TNItemSourceSetOptions&>(SourceSet()).ChoiceOptions());
  }
  TDataConvertController& SourceArea() const { return Configuration->SourceSetController(); }

  std::unique_ptr<TConvertSession> Session;
  std::unique_ptr<QDialog> Dialog;
  std::unique_ptr<QDialog> Others;
  std::unique_ptr<TConvertUIPackage> Package;
  std::unique_ptr<TConvertSessionViewConfiguration> Configuration;
};

}  // namespace larkspan::test

#pragma once

// The target pages as a wizard binds them: a session of a kind, its root
// package with the destination and field-map areas bound to the page
// dialog, and the configuration of all controllers. The other areas get
// classes that bind nothing, so only these pages act.

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/session/UConvertTypeOptions.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "ui/framework/TestPages.h"
#include "ui/wizard/OtherAreas.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/main/UWorkbenchRegistry.h"

namespace larkspan::test {

// One wizard's target page, bound to a new session of `kind`.
class TTargetPage {
  // Freed after the page and the controllers.
  TVestmarSessionUIObjectFactory uiRegistry_;
  std::unique_ptr<TConvertSession> session_;
  std::unique_ptr<TConvertUIPackage> package_;
  QDialog others_;

public:
  TTargetPage(TConvertSessionObjectFactory& registry, const std::string& kind)
      : uiRegistry_(registry), session_(registry.NewSession(TConvertTypeOptions::CreateByConvertType(kind))) {
    const TConvertTypeOptions& type = session_->ConvertTypeOptions();
    package_ = uiRegistry_.NewConvertUIPackage(type);
    Page = uiRegistry_.NewDialog(type.IsNToN() ? "TableSet" : "Table", type.IsNToN() ? "DestSet" : "Dest");
    package_->DestAreaUIPackage().BindControls(*Page);
    package_->FieldMapUIPackage().BindControls(*Page);
    for (TUIPackage* other : std::initializer_list<TUIPackage*>{&package_->SourceAreaUIPackage(), &package_->ItemMapUIPackage(),
                              &package_->PreviewUIPackage(), &package_->RowsSelectUIPackage(),
                              &package_->ExecuteUIPackage(), &package_->MiscUIPackage()}) {
      other->BindControls(others_);
    }
    Configuration = uiRegistry_.NewViewConfiguration(*session_, *package_);
  }

  TConvertSession& Session() const { return *session_; }
  TTableSourceOptions& Source() const {
    return dynamic_cast<TTableSourceOptions&>(session_->SourceSetOptions().SourceOptions());
  }
  TTableDestOptions& Dest() const { return dynamic_cast<TTableDestOptions&>(session_->DestSetOptions().DestOptions()); }

  // The source area reports a new source table, as the source page does.
  void ChooseSource(const std::string& table) {
    Source().SetSchema("dbo");
    Source().SetItemName(table);
    Source().Refresh();
    Configuration->SourceSetController().DoChange(nullptr);
  }

  // Next on the target page checks these two, in this order.
  bool Next() const {
    return Configuration->DestSetController().Validate() && Configuration->FieldMapController().Validate();
  }

  template <typename T>
  T* Control(const char* name) const {
    return Page->findChild<T*>(name);
  }

  std::unique_ptr<QDialog> Page;
  std::unique_ptr<TConvertSessionViewConfiguration> Configuration;
};

// A SQL window that notes what it was asked to show and how, and closes as
// soon as it is shown.
class TNotingSqlWindow : public QWidget, public ISqlWindow {
public:
  struct TNotes {
    std::vector<std::string> Statements;
    bool Modal = false;
    bool TopLevel = false;
    bool Shown = false;
  };
  static TNotes& Notes() {
    static TNotes notes;
    return notes;
  }

  using QWidget::QWidget;
  void LoadSqlFile(const std::string&) override {}
  void ShowTableData(const std::string& statement) override { Notes().Statements.push_back(statement); }

protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    Notes().Shown = true;
    Notes().Modal = windowModality() == Qt::ApplicationModal;
    Notes().TopLevel = isWindow() && parentWidget() == nullptr;
    QTimer::singleShot(0, this, [this] { close(); });
  }
};

}  // namespace larkspan::test

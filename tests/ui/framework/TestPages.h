#pragma once

// Small pages for the framework's tests: each package binds one combo box
// (required) and one button (optional) by name; each controller writes a
// journal of what it was asked to do, so that tests can check order.

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/URttiUtil.h"
#include "ui/framework/UControlLookup.h"
#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"
#include "ui/services/UUIServices.h"

namespace larkspan::test {

// Literal type that lets a string literal be a template argument; N counts the closing NUL, so
// View drops it: "cbbMisc" gives N = 8 and a 7-character view.
template <std::size_t N>
struct TName {
  constexpr TName(const char (&text)[N]) { std::copy_n(text, N, Text); }
  char Text[N];
  std::string_view View() const { return {Text, N - 1}; }
};

// A function-local static, so every page in the process writes to the same list; entries
// accumulate until a caller clears it.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// The controls a test package found.
struct TTestControls {
  virtual ~TTestControls() = default;
  QComboBox* Edit = nullptr;
  QPushButton* Button = nullptr;
};

// Class is the name reported for registration, Control names the combo box to bind, and Base
// defaults to TPartUIPackage for areas without a source or target role.
template <TName Class, TName Control, typename Base = TPartUIPackage>
class TTestPackage : public Base, public TTestControls {
public:
  std::string_view ClassName() const override { return Class.View(); }
  void BindControls(QObject& owner) override {
    Edit = &FindRequiredControl<QComboBox>(owner, std::string(Control.View()));
    // The button name adds "Data" to the control name, for example "cbbSourceTable" gives
    // "cbbSourceTableData"; Button stays null when no such control exists.
    Button = FindOptionalControl<QPushButton>(owner, std::string(Control.View()) + "Data");
  }
};

// One combo box; an empty text is invalid input.
class TComboView : public TDataConvertView {
public:
  explicit TComboView(QComboBox& edit) : Edit(edit) {
    HookChange(Edit, "OnChange", &QComboBox::currentTextChanged);
  }
  // Any non-empty text passes; otherwise the message names the box by objectName, such as "Please
  // enter cbbMisc", and focus moves to the box.
  bool IsInputValid() override {
    if (!Edit.currentText().isEmpty()) return true;
    TUIServices::Messages().ShowMessage("Please enter " + Edit.objectName().toStdString());
    Edit.setFocus();
    return false;
  }
  QComboBox& Edit;
};

// A page: loads "loaded" into its combo box, journals load and save.
template <TName Class, typename Base>
class TTestController : public Base {
public:
  std::string_view ClassName() const override { return Class.View(); }
  // The view is set before Base::InitUI runs, so the base setup sees this combo box; Edit must
  // already be non-null from BindControls.
  void InitUI() override {
    auto& controls = this->template PackageAs<TTestControls>("TTestControls");
    this->SetView(std::make_unique<TComboView>(*controls.Edit));
    Base::InitUI();
  }
  void DoLoadSessionOptions() override {
    Note("Load");
    // Change events stay off while the box is cleared and refilled, so the three edits below do
    // not reach the OnChange hook.
    TEventsDisabledScope noEvents(*this->View());
    // Relies on InitUI having installed a TComboView as the view.
    auto& edit = static_cast<TComboView*>(this->View())->Edit;
    edit.clear();
    edit.addItems({"loaded", "other"});
    edit.setCurrentText("loaded");
  }
  void DoSaveSessionOptions() override { Note("Save"); }

protected:
  // Entries read "<Class>.<what>", for example "TGridPreviewController.Load", so tests can compare
  // one ordered list across all pages.
  void Note(const std::string& what) const { Journal().push_back(std::string(Class.View()) + "." + what); }
};

template <TName Class>
class TTestDestSetController : public TTestController<Class, TDestSetController> {
public:
  void SourceChanged() override { this->Note("SourceChanged"); }
};

template <TName Class>
class TTestItemMapController : public TTestController<Class, TItemMapController> {
public:
  void SourceChanged() override { this->Note("SourceChanged"); }
  void DestChanged() override { this->Note("DestChanged"); }
};

template <TName Class>
class TTestFieldMapController : public TTestController<Class, TFieldMapController> {
public:
  void SourceChanged() override { this->Note("SourceChanged"); }
  void DestChanged() override { this->Note("DestChanged"); }
};

template <TName Class>
class TTestPreviewController : public TTestController<Class, TPreviewController> {
public:
  void SourceChanged() override { this->Note("SourceChanged"); }
  void FieldMapChanged() override { this->Note("FieldMapChanged"); }
};

// A throwaway T is built only to read its ClassName; the registered factory then makes a new T on
// each call.
template <typename T>
void RegisterTestClass() {
  const std::string name(T().ClassName());
  TRttiUtil::RegisterType(TRttiUtil::QualifiedName(name), [] { return std::unique_ptr<TObject>(new T); });
}

// The page classes of the four database-to-database kinds, until the
// wizard pages exist; each area binds its own combo box.
inline void RegisterTestPages() {
  // Both source kinds bind "cbbSourceTable" and both target kinds bind "cbbDestTable"; only the
  // registered class name tells them apart.
  RegisterTestClass<TTestPackage<"TShowDataSourceUIPackage", "cbbSourceTable", TSourceUIPackage>>();
  RegisterTestClass<TTestPackage<"TNItemSourceSetUIPackage", "cbbSourceTable", TSourceUIPackage>>();
  RegisterTestClass<TTestPackage<"TTableDestUIPackage", "cbbDestTable", TDestUIPackage>>();
  RegisterTestClass<TTestPackage<"TNItemDestSetUIPackage", "cbbDestTable", TDestUIPackage>>();
  RegisterTestClass<TTestPackage<"TItemMapUIPackage", "cbbItemMap">>();
  RegisterTestClass<TTestPackage<"TFieldMapUIPackage", "cbbFieldMap">>();
  RegisterTestClass<TTestPackage<"TGridPreviewUIPackage", "cbbPreview">>();
  RegisterTestClass<TTestPackage<"TConvertRowsSelectUIPackage", "cbbRowsSelect">>();
  RegisterTestClass<TTestPackage<"TConvertExecuteUIPackage", "cbbExecute">>();
  RegisterTestClass<TTestPackage<"TNItemConvertExecuteUIPackage", "cbbExecute">>();
  RegisterTestClass<TTestPackage<"TConvertMiscUIPackage", "cbbMisc">>();

  // Controllers that have no change notices use the plain TTestController and journal only Load
  // and Save.
  RegisterTestClass<TTestController<"T1ItemSourceSetController", TSourceSetController>>();
  RegisterTestClass<TTestController<"TNItemSourceSetController", TSourceSetController>>();
  RegisterTestClass<TTestDestSetController<"T1ItemDestSetController">>();
  RegisterTestClass<TTestDestSetController<"TNItemDestSetController">>();
  RegisterTestClass<TTestItemMapController<"TNToNItemMapController">>();
  RegisterTestClass<TTestFieldMapController<"TTableFieldMapController">>();
  RegisterTestClass<TTestPreviewController<"TGridPreviewController">>();
  RegisterTestClass<TTestController<"TConvertRowsSelectController", TDataConvertController>>();
  RegisterTestClass<TTestController<"TConvertMiscController", TDataConvertController>>();
  RegisterTestClass<TTestController<"TConvertSessionExecuteController", TConvertExecuteController>>();
  RegisterTestClass<TTestController<"TNItemConvertSessionExecuteController", TConvertExecuteController>>();
}

}  // namespace larkspan::test

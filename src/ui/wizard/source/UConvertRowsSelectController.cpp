/*
 * Drives the rows choice: an All/Part combo, a row count and a skip count, where each spin edit
 * may be a QSpinBox or a QDoubleSpinBox. The package binds the controls by name. The view hooks
 * their change signals and converts between int and either spin box type. The controller copies
 * values between the view and TConvertRowsSelectOptions, and it keeps the view's events off while
 * loading.
 */
#include "ui/wizard/source/UConvertRowsSelectController.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <cmath>

#include "convert/options/UConvertRowsSelectOptions.h"
#include "platform/Utf8.h"
#include "ui/framework/UControlLookup.h"

namespace larkspan {
namespace {

// A decimal edit is rounded to the nearest integer, so 2.5 gives 3 and 2.4 gives 2; FindSpinEdit
// has already made sure the edit is one of the two types.
int RoundedValue(const QAbstractSpinBox& edit) {
  if (const auto* whole = qobject_cast<const QSpinBox*>(&edit)) return whole->value();
  return static_cast<int>(std::lround(qobject_cast<const QDoubleSpinBox*>(&edit)->value()));
}

void SetValue(QAbstractSpinBox& edit, int value) {
  if (auto* whole = qobject_cast<QSpinBox*>(&edit)) {
    whole->setValue(value);
  } else {
    qobject_cast<QDoubleSpinBox*>(&edit)->setValue(value);
  }
}

// Any other control type goes to ThrowControlCastError, with QSpinBox as the expected type.
QAbstractSpinBox& FindSpinEdit(const QObject& owner, const std::string& name) {
  QObject& control = FindRequiredObject(owner, name);
  // Only the two spin boxes with a value: a date or time edit has none.
  if (qobject_cast<QSpinBox*>(&control) || qobject_cast<QDoubleSpinBox*>(&control)) {
    return *qobject_cast<QAbstractSpinBox*>(&control);
  }
  ThrowControlCastError(control, "QSpinBox");
}

}  // namespace

void TConvertRowsSelectUIPackage::BindControls(QObject& owner) {
  cbbConvertRows = &FindRequiredControl<QComboBox>(owner, "cbbConvertRows");
  edtConvertRows = &FindSpinEdit(owner, "edtConvertRows");
  edtSkipRows = &FindSpinEdit(owner, "edtSkipRows");
  lblSkipRows = &FindRequiredControl<QLabel>(owner, "lblSkipRows");
}

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& package) : package_(package) {
  // A combo change first shows or hides the part controls and then reports the change.
  HookEvent(*package_.cbbConvertRows, "OnChange", &QComboBox::currentIndexChanged, [this] {
    UpdatePartControls();
    DoChange(this);
  });
  RegisterEvent(*package_.cbbConvertRows, "OnChange");
  // Each spin box type has its own valueChanged signal, so the hook is picked by the concrete
  // type.
  for (QAbstractSpinBox* edit : {package_.edtConvertRows, package_.edtSkipRows}) {
    if (auto* whole = qobject_cast<QSpinBox*>(edit)) {
      HookEvent(*whole, "OnChange", &QSpinBox::valueChanged, [this] { DoChange(this); });
    } else {
      HookEvent(*qobject_cast<QDoubleSpinBox*>(edit), "OnChange", &QDoubleSpinBox::valueChanged,
                [this] { DoChange(this); });
    }
  }
  // The skip count too: a load writes it as well.
  RegisterEvent(*package_.edtConvertRows, "OnChange");
  RegisterEvent(*package_.edtSkipRows, "OnChange");
  // The reset to All and the hiding run with events off, so building the view reports no change.
  TEventsDisabledScope noEvents(*this);
  package_.cbbConvertRows->setCurrentIndex(0);
  SetPartControlsVisible(false);
}

void TConvertRowsSelectView::SetPartControlsVisible(bool visible) {
  package_.edtConvertRows->setVisible(visible);
  package_.edtSkipRows->setVisible(visible);
  package_.lblSkipRows->setVisible(visible);
}

void TConvertRowsSelectView::UpdatePartControls() { SetPartControlsVisible(package_.cbbConvertRows->currentIndex() > 0); }

std::string TConvertRowsSelectView::RowsType() const { return package_.cbbConvertRows->currentText().toStdString(); }

void TConvertRowsSelectView::SetRowsType(const std::string& type) {
  const int index = package_.cbbConvertRows->findText(QString::fromStdString(type), Qt::MatchExactly);
  if (index < 0) return;
  package_.cbbConvertRows->setCurrentIndex(index);
  // Here visibility follows the name "part" rather than the index, unlike UpdatePartControls.
  SetPartControlsVisible(SameTextAscii(type, "part"));
}

int TConvertRowsSelectView::RowsToLoad() const { return RoundedValue(*package_.edtConvertRows); }

void TConvertRowsSelectView::SetRowsToLoad(int rows) { SetValue(*package_.edtConvertRows, rows); }

int TConvertRowsSelectView::RowsToSkip() const { return RoundedValue(*package_.edtSkipRows); }

void TConvertRowsSelectView::SetRowsToSkip(int rows) { SetValue(*package_.edtSkipRows, rows); }

void TConvertRowsSelectController::SetModel(TDataConvertModel* model) {
  TDataConvertController::SetModel(model);
  // Casts the new model at once, so a model of another type is met when it is set rather than on
  // first use.
  Options();
}

TConvertRowsSelectOptions& TConvertRowsSelectController::Options() const {
  return ModelAs<TConvertRowsSelectOptions>("TConvertRowsSelectOptions");
}

TConvertRowsSelectView& TConvertRowsSelectController::RowsView() const {
  return static_cast<TConvertRowsSelectView&>(*View());
}

void TConvertRowsSelectController::InitUI() {
  // The package must already be bound, since the view's constructor hooks its controls straight
  // away.
  SetView(std::make_unique<TConvertRowsSelectView>(
      PackageAs<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage")));
  TDataConvertController::InitUI();
}

void TConvertRowsSelectController::DoLoadSessionOptions() {
  // Events stay off for all three setters. SetRowsType sets the part visibility itself, so it does
  // not depend on the combo's handler.
  TEventsDisabledScope noEvents(RowsView());
  RowsView().SetRowsType(Options().RowsType);
  RowsView().SetRowsToLoad(Options().RowsToLoad);
  RowsView().SetRowsToSkip(Options().RowsToSkip);
}

void TConvertRowsSelectController::DoSaveSessionOptions() {
  Options().RowsType = RowsView().RowsType();
  // The test is an exact match, so any type other than the literal All keeps the count.
  Options().RowsToLoad = RowsView().RowsType() != "All" ? RowsView().RowsToLoad() : 0;
  Options().RowsToSkip = RowsView().RowsToSkip();
}

}  // namespace larkspan

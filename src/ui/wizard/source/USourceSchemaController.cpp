/*
 * Chooses the source schema and the Show Views flag and keeps them in TSourceSchemaOptions. The
 * view fills the combo box from the connected source dictionary once, when InitUI constructs it,
 * and then reports schema changes and Show Views clicks as changes. The controller copies the
 * selected schema and the flag between view and options on session load and save.
 */
#include "ui/wizard/source/USourceSchemaController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "convert/options/USourceSchemaOptions.h"
#include "db/UDBDictionary.h"
#include "ui/framework/UControlLookup.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

void TSourceSchemaUIPackage::BindControls(QObject& owner) {
  lblSourceSchema = &FindRequiredControl<QLabel>(owner, "lblSourceSchema");
  cbbSourceSchema = &FindRequiredControl<QComboBox>(owner, "cbbSourceSchema");
  chkShowViews = &FindRequiredControl<QCheckBox>(owner, "chkShowViews");
}

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage& package) : package_(package) {
  HookChange(*package_.cbbSourceSchema, "OnChange", &QComboBox::currentTextChanged);
  HookChange(*package_.chkShowViews, "OnClick", &QCheckBox::clicked);
  FillSchemas();
}

void TSourceSchemaView::FillSchemas() {
  TDBDictionary* dictionary = ConnectedSourceDictionary("TSourceSchemaView");
  // Before a logon the list stays empty and the label and list stay shown.
  if (!dictionary) return;
  if (!dictionary->SupportsSchemas()) {
    // The layout puts Show Views where the combo box was.
    package_.lblSourceSchema->hide();
    package_.cbbSourceSchema->hide();
  }
  // The side's current schema is preselected, else its default one.
  std::string current = dictionary->CurrentSchema;
  if (current.empty()) current = dictionary->GetDefaultSchema();
  QComboBox& combo = *package_.cbbSourceSchema;
  // Filling and preselecting must not fire the currentTextChanged hook.
  const QSignalBlocker quiet(combo);
  combo.clear();
  const TStringList schemas = dictionary->GetSchemaNames();
  for (const std::string& schema : schemas.Lines()) combo.addItem(QString::fromStdString(schema));
  // findText gives -1 when the schema is not in the list, which leaves nothing selected.
  combo.setCurrentIndex(combo.findText(QString::fromStdString(current), Qt::MatchExactly));
}

std::string TSourceSchemaView::SchemaName() const { return package_.cbbSourceSchema->currentText().toStdString(); }

bool TSourceSchemaView::ShowViews() const { return package_.chkShowViews->isChecked(); }

void TSourceSchemaView::SetShowViews(bool show) { package_.chkShowViews->setChecked(show); }

void TSourceSchemaView::SelectSchema(const std::string& name) {
  // An empty saved name keeps the preselected schema.
  if (name.empty()) return;
  QComboBox& combo = *package_.cbbSourceSchema;
  const int index = combo.findText(QString::fromStdString(name), Qt::MatchExactly);
  combo.setCurrentIndex(index);
  if (index < 0) ShowInputMessage("Source DB Schema: \"" + name + "\" not exists.", combo);
}

bool TSourceSchemaView::IsInputValid() {
  QComboBox& combo = *package_.cbbSourceSchema;
  // Valid when the list is empty (no schemas, or not connected) or a schema is shown.
  if (combo.count() == 0 || !combo.currentText().isEmpty()) return true;
  ShowInputMessage("choice or input schema name", combo);
  return false;
}

void TSourceSchemaController::SetModel(TDataConvertModel* model) {
  TDataConvertController::SetModel(model);
  // Called only to reach the options now, its result unused, so a failure in ModelAs shows at
  // SetModel rather than later.
  Options();
}

TSourceSchemaOptions& TSourceSchemaController::Options() const {
  return ModelAs<TSourceSchemaOptions>("TSourceSchemaOptions");
}

TSourceSchemaView& TSourceSchemaController::SchemaView() const { return static_cast<TSourceSchemaView&>(*View()); }

void TSourceSchemaController::InitUI() {
  SetView(std::make_unique<TSourceSchemaView>(PackageAs<TSourceSchemaUIPackage>("TSourceSchemaUIPackage")));
  TDataConvertController::InitUI();
}

void TSourceSchemaController::DoLoadSessionOptions() {
  // Selecting while loading is not reported as a change, though a missing schema is still reported
  // to the user.
  TEventsDisabledScope noEvents(SchemaView());
  SchemaView().SelectSchema(Options().Schema);
  SchemaView().SetShowViews(Options().ShowViews);
}

void TSourceSchemaController::DoSaveSessionOptions() {
  Options().Schema = SchemaView().SchemaName();
  Options().ShowViews = SchemaView().ShowViews();
}

}  // namespace larkspan

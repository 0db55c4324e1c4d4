/*
 * Implements the destination-schema step. TDestSchemaUIPackage binds the page's label, combo and
 * optional table grid by object name. TDestSchemaView fills the combo from the target's DB
 * dictionary, refills the grid when the schema changes and then raises its change event.
 * TDestSchemaController creates the view in InitUI and copies the schema between the view and
 * TDestSchemaOptions when session options are loaded or saved.
 */
#include "ui/wizard/dest/UDestSchemaView.h"

#include <QComboBox>
#include <QLabel>

#include "convert/options/UDestSchemaOptions.h"
#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "ui/framework/UControlLookup.h"
#include "ui/services/UUIServices.h"
#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan {

namespace {

QStringList ToQStringList(const TStringList& list) {
  QStringList items;
  for (const auto& line : list.Lines()) items << QString::fromStdString(line);
  return items;
}

}  // namespace

void TDestSchemaUIPackage::BindControls(QObject& owner) {
  lblDestSchema = &FindRequiredControl<QLabel>(owner, "lblDestSchema");
  cbbDestSchema = &FindRequiredControl<QComboBox>(owner, "cbbDestSchema");
  // Left nullptr when the page has no grid; FillTableGrid checks for it.
  grdTableList = FindOptionalControl<ui::TNamedColumnGrid>(owner, "grdTableList");
}

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package)
    : package_(package), dictionary_(RequireTargetDBObjectFactory("TDestSchemaView").GetDBDictionary()) {
  QComboBox& schemas = *package_.cbbDestSchema;
  // Hidden controls are still filled, and IsInputValid treats a hidden combo as valid.
  if (!dictionary_.SupportsSchemas()) {
    package_.lblDestSchema->hide();
    schemas.hide();
  }
  {
    // No currentTextChanged reaches listeners while the combo is cleared and filled; the grid is
    // filled once, explicitly, afterwards.
    const QSignalBlocker quiet(schemas);
    schemas.clear();
    schemas.addItems(ToQStringList(dictionary_.GetSchemaNames()));
    // If the default schema is not in the list, findText gives -1 and nothing is chosen.
    schemas.setCurrentIndex(schemas.findText(QString::fromStdString(dictionary_.GetDefaultSchema())));
  }
  FillTableGrid();
  HookEvent(schemas, "OnChange", &QComboBox::currentTextChanged, [this] {
    {
      // The wait cursor covers only the grid refill and is restored before DoChange runs.
      TWaitCursorScope busy;
      FillTableGrid();
    }
    DoChange(this);
  });
  RegisterEvent(schemas, "OnChange");
}

void TDestSchemaView::SelectSchema(const std::string& name) {
  QComboBox& schemas = *package_.cbbDestSchema;
  const int found = schemas.findText(QString::fromStdString(name));
  // A found name is chosen. An empty name, or a combo with no entries, sets index -1 silently.
  // Otherwise, for example "sales" among {"dbo","hr"}, the choice is cleared and reported, so
  // IsInputValid stops Next.
  if (found >= 0 || name.empty() || schemas.count() == 0) {
    schemas.setCurrentIndex(found);
  } else {
    schemas.setCurrentIndex(-1);
    TUIServices::Messages().ShowMessage("Dest DB Schema: \"" + name + "\" not exists.");
  }
  // The grid is refilled here directly rather than through the change handler.
  FillTableGrid();
}

std::string TDestSchemaView::SchemaName() const { return package_.cbbDestSchema->currentText().toStdString(); }

bool TDestSchemaView::IsInputValid() {
  QComboBox& schemas = *package_.cbbDestSchema;
  // The input is valid when the combo is hidden, has no entries, or shows non-empty text. An empty
  // choice gets a message and the focus.
  if (schemas.isHidden() || schemas.count() == 0 || !schemas.currentText().isEmpty()) return true;
  TUIServices::Messages().ShowMessage("choice or input schema name");
  schemas.setFocus();
  return false;
}

void TDestSchemaView::FillTableGrid() {
  ui::TNamedColumnGrid* grid = package_.grdTableList;
  if (!grid) return;
  grid->ClearRows();
  // With no schema chosen, the grid stays empty.
  if (package_.cbbDestSchema->currentIndex() < 0) return;
  const TStringList tables = dictionary_.GetTableNames(SchemaName());
  for (const auto& table : tables.Lines()) {
    grid->SetCellText(grid->AddRow(), 0, QString::fromStdString(table));
  }
}

TDestSchemaOptions& TDestSchemaController::Options() const {
  return ModelAs<TDestSchemaOptions>("TDestSchemaOptions");
}

TDestSchemaView& TDestSchemaController::SchemaView() const { return static_cast<TDestSchemaView&>(*View()); }

void TDestSchemaController::InitUI() {
  // The view must exist before the base InitUI runs.
  SetView(std::make_unique<TDestSchemaView>(PackageAs<TDestSchemaUIPackage>("TDestSchemaUIPackage")));
  TDataConvertController::InitUI();
}

void TDestSchemaController::DoLoadSessionOptions() {
  // This scope wraps the schema selection for the duration of the load.
  TEventsDisabledScope noEvents(SchemaView());
  SchemaView().SelectSchema(Options().Schema);
}

void TDestSchemaController::DoSaveSessionOptions() { Options().Schema = SchemaView().SchemaName(); }

}  // namespace larkspan

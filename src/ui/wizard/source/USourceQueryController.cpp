/*
 * Edits the source query text and keeps it in TSourceQueryOptions.Sql. The package requires the
 * SQL editor and takes the Get Fields and Run buttons only when the dialog has them. The view
 * reports Get Fields as a change and handles Run itself, and the controller copies the text
 * between editor and options on session load and save.
 */
#include "ui/wizard/source/USourceQueryController.h"

#include <QPushButton>
#include <QToolButton>

#include "convert/options/USourceQueryOptions.h"
#include "ui/framework/UControlLookup.h"
#include "ui/widgets/TSqlEditor.h"
#include "ui/wizard/source/USourcePageSupport.h"

namespace larkspan {

void TSourceQueryUIPackage::BindControls(QObject& owner) {
  edtSql = &FindRequiredControl<ui::TSqlEditor>(owner, "edtSql");
  btnGetFields = FindOptionalControl<QPushButton>(owner, "btnGetFields");
  btnRun = FindOptionalControl<QToolButton>(owner, "btnRun");
}

TSourceQueryView::TSourceQueryView(TSourceQueryUIPackage& package) : package_(package) {
  // Clicking Get Fields is the page's change; editing the text is not.
  if (package_.btnGetFields) HookChange(*package_.btnGetFields, "OnClick", &QPushButton::clicked);
  // Run is not a change of the page: it only opens a window.
  if (package_.btnRun) HookEvent(*package_.btnRun, "OnClick", &QToolButton::clicked, [this] { RunQuery(); });
}

std::string TSourceQueryView::Sql() const { return package_.edtSql->toPlainText().toStdString(); }

void TSourceQueryView::SetSql(const std::string& sql) { package_.edtSql->setPlainText(QString::fromStdString(sql)); }

bool TSourceQueryView::IsInputValid() {
  // Text of only blanks counts as no query.
  if (!package_.edtSql->toPlainText().trimmed().isEmpty()) return true;
  ShowInputMessage("Please input query.", *package_.edtSql);
  return false;
}

void TSourceQueryView::RunQuery() {
  const QString sql = package_.edtSql->toPlainText().trimmed();
  if (sql.isEmpty()) return;
  // The trimmed text runs; the window is not kept, since it frees itself on close.
  ShowSourceStatement(sql.toStdString());
}

void TSourceQueryController::SetModel(TDataConvertModel* model) {
  TDataConvertController::SetModel(model);
  Options();
}

TSourceQueryOptions& TSourceQueryController::Options() const {
  return ModelAs<TSourceQueryOptions>("TSourceQueryOptions");
}

TSourceQueryView& TSourceQueryController::QueryView() const { return static_cast<TSourceQueryView&>(*View()); }

void TSourceQueryController::InitUI() {
  SetView(std::make_unique<TSourceQueryView>(PackageAs<TSourceQueryUIPackage>("TSourceQueryUIPackage")));
  TDataConvertController::InitUI();
}

void TSourceQueryController::DoLoadSessionOptions() {
  // Setting the text while loading is not reported as a change.
  TEventsDisabledScope noEvents(QueryView());
  QueryView().SetSql(Options().Sql);
}

// The text is saved as typed, blanks included.
void TSourceQueryController::DoSaveSessionOptions() { Options().Sql = QueryView().Sql(); }

}  // namespace larkspan

/*
 * Builds the query source page in code: a label and a word-wrap toggle above a SQL editor with its
 * own context menu, then a Show Data button, a grid and a note on how many rows the grid shows.
 * Each widget is named through NewNamed so it can be found by name. The editor's dialect follows
 * the source connection's provider whenever a source factory exists.
 */
#include "ui/wizard/source/UOpenQueryDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "platform/data/Connection.h"
#include "ui/widgets/TSqlEditor.h"
#include "ui/wizard/source/USourceDialogParts.h"

namespace larkspan {

TOpenQueryDlg::TOpenQueryDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("OpenQueryDlg");
  auto* head = new QHBoxLayout;
  lblQuery_ = NewNamed<QLabel>("lblQuery", WorkPanel(), "Query");
  head->addWidget(lblQuery_);
  head->addStretch();
  toolBar_ = NewNamed<QToolBar>("ToolBar1", WorkPanel());
  tbWrap_ = NewNamed<QToolButton>("tbWrap", toolBar_);
  tbWrap_->setText("Word Wrap");
  tbWrap_->setCheckable(true);
  toolBar_->addWidget(tbWrap_);
  head->addWidget(toolBar_);
  WorkLayout()->addLayout(head);

  edtSql_ = NewNamed<ui::TSqlEditor>("edtSql", WorkPanel());
  // Without a source factory, the editor keeps its default dialect.
  if (TDBObjectFactory* source = TDBGlobalStore::SourceDBObjectFactory()) {
    edtSql_->SetDialect(data::SqlDialectOf(source->GetConnection().ProviderName));
  }
  // Wrap starts off, which matches the unchecked toggle; the toggle's signal keeps the two in step
  // afterwards.
  edtSql_->SetWordWrap(false);
  lblQuery_->setBuddy(edtSql_);
  connect(tbWrap_, &QToolButton::toggled, edtSql_, [this](bool wrap) { edtSql_->SetWordWrap(wrap); });
  BuildQueryMenu();
  WorkLayout()->addWidget(edtSql_, 1);

  auto* data = new QHBoxLayout;
  btnGetFields_ = NewNamed<QPushButton>("btnGetFields", WorkPanel(), "Show Data");
  // Not auto-default, so the button does not become the default button when it takes focus.
  btnGetFields_->setAutoDefault(false);
  data->addWidget(btnGetFields_);
  data->addStretch();
  WorkLayout()->addLayout(data);
  grdData_ = NewNamed<QTableWidget>("grdData", WorkPanel());
  WorkLayout()->addWidget(grdData_, 1);
  Label1_ = NewNamed<QLabel>("Label1", WorkPanel(), "Max show 10 records in this grid");
  WorkLayout()->addWidget(Label1_);
}

void TOpenQueryDlg::BuildQueryMenu() {
  pmQuery_ = NewNamed<QMenu>("pmQuery", edtSql_);
  pmQuery_->addAction("Cut", edtSql_, &ui::TSqlEditor::cut);
  pmQuery_->addAction("Copy", edtSql_, &ui::TSqlEditor::copy);
  pmQuery_->addAction("Paste", edtSql_, &ui::TSqlEditor::paste);
  pmQuery_->addAction("Select All", edtSql_, &ui::TSqlEditor::selectAll);
  // The custom policy replaces the editor's built-in menu with pmQuery_, which pops up at the
  // click point mapped to screen coordinates.
  edtSql_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edtSql_, &QWidget::customContextMenuRequested, pmQuery_,
          [this](const QPoint& at) { pmQuery_->popup(edtSql_->mapToGlobal(at)); });
}

}  // namespace larkspan

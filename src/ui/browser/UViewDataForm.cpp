/*
 * Shows the rows of one SQL statement in a grid inside a modal dialog, with First, Prior, Next and
 * Last toolbar actions and an optional record count below the grid. SetSide must be called before
 * OpenQuery, which throws a logic_error otherwise. OpenQuery first counts the rows with a wrapped
 * count(*) query when the side's dictionary allows it, then opens the statement and hands the
 * query to the grid. ShowQueryData opens the statement, runs the modal loop and closes the grid
 * afterwards. Every navigation action goes through MoveTo, which ignores rows outside the range
 * loaded so far.
 */
#include "ui/browser/UViewDataForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "db/UDBObjectFactory.h"
#include "platform/data/Query.h"
#include "ui/browser/UPanDBGrid.h"
#include "ui/widgets/TDataSetModel.h"

namespace larkspan {

TViewDataForm::TViewDataForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ViewDataForm");
  setWindowTitle("View Data");
  resize(760, 480);

  dbnvgr1_ = new QToolBar(this);
  dbnvgr1_->setObjectName("dbnvgr1");
  // Each action computes its target row from the grid only when it is triggered, so Prior and Next
  // follow whatever row is current at that moment.
  const auto addMove = [this](const char* name, QStyle::StandardPixmap icon, auto row) {
    QAction* action = dbnvgr1_->addAction(style()->standardIcon(icon), name);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, row] { MoveTo(row(grdData_)); });
  };
  grdData_ = new TPanDBGrid(this);
  addMove("First", QStyle::SP_MediaSkipBackward, [](TPanDBGrid*) { return 0; });
  // With no current index row() is -1, so Prior gives -2, which MoveTo ignores, and Next gives 0,
  // the first row.
  addMove("Prior", QStyle::SP_MediaSeekBackward, [](TPanDBGrid* grid) { return grid->currentIndex().row() - 1; });
  addMove("Next", QStyle::SP_MediaSeekForward, [](TPanDBGrid* grid) { return grid->currentIndex().row() + 1; });
  // Fetches every remaining batch first, because rowCount only covers the rows fetched so far; on
  // an empty result this returns -1, which MoveTo ignores.
  addMove("Last", QStyle::SP_MediaSkipForward, [](TPanDBGrid* grid) {
    auto* model = grid->DataSet();
    while (model->canFetchMore({})) model->fetchMore({});
    return model->rowCount() - 1;
  });

  txtCount_ = new QLabel(this);
  txtCount_->setObjectName("txtCount");
  btnClose_ = new QPushButton("Close", this);
  btnClose_->setObjectName("btnClose");
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(txtCount_, 1);
  bottom->addWidget(btnClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dbnvgr1_);
  layout->addWidget(grdData_, 1);
  layout->addLayout(bottom);
}

TViewDataForm::~TViewDataForm() = default;

void TViewDataForm::MoveTo(int row) {
  auto* model = grdData_->DataSet();
  // Out-of-range rows, including -1 from an empty grid, leave the current cell unchanged.
  if (row < 0 || row >= model->rowCount()) return;
  // Keeps the current column; with no current cell column() is -1, so the first column is used
  // instead.
  const int column = std::max(0, grdData_->currentIndex().column());
  grdData_->setCurrentIndex(model->index(row, column));
}

QString TViewDataForm::CountText() const { return txtCount_->text(); }

long long TViewDataForm::CountRows(const std::string& sql) {
  try {
    data::TQuery count(side_->GetConnection());
    // Wraps the statement as a derived table, so for example "select a from t" is counted as
    // "select count(*) from (select a from t) larkspan_counted".
    count.SetSQLWithoutParams("select count(*) from (" + sql + ") larkspan_counted");
    count.Open();
    return count.Field(0).AsLargeInt();
  } catch (const std::exception&) {
    return -1;
  }
}

void TViewDataForm::OpenQuery(const std::string& sql) {
  if (!side_) throw std::logic_error("TViewDataForm: no database side set");
  // Closes any earlier result before counting and reopening, and clears the old count.
  grdData_->Close();
  txtCount_->clear();
  // Counted before the rows are opened: the rows stream on the connection
  // while the grid reads them.
  if (side_->GetDBDictionary().CanGetRecordCount(sql)) {
    const long long rows = CountRows(sql);
    if (rows >= 0) txtCount_->setText(QString::number(rows) + " Records");
  }
  auto query = std::make_unique<data::TQuery>(side_->GetConnection());
  query->SetSQLWithoutParams(sql);
  query->Open();
  // The grid takes over the query; the local pointer is empty after this call.
  grdData_->SetQuery(std::move(query));
  // Only columns wider than the grid's initial maximum are narrowed; narrower columns keep the
  // width they already have.
  for (int column = 0; column < grdData_->DataSet()->columnCount(); ++column) {
    if (grdData_->columnWidth(column) > ui::TDBGrid::MaxInitialColumnWidth)
      grdData_->setColumnWidth(column, ui::TDBGrid::MaxInitialColumnWidth);
  }
}

bool TViewDataForm::ShowQueryData(const std::string& sql) {
  OpenQuery(sql);
  exec();
  CloseQuery();
  // Always returns true, whatever happened in the dialog.
  return true;
}

void TViewDataForm::CloseQuery() { grdData_->Close(); }

}  // namespace larkspan

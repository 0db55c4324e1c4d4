/*
 * Builds the summary wizard page in code: a read-only memo for the session's description, and a
 * grid of run options. Each option control gets an object name so other code can find it by name.
 * ShowSummary fills the memo from the session and enables the parallel-items controls only for a
 * many-tables session. The two subclasses name the page, and the preview one also adds a read-only
 * table below the options.
 */
#include "ui/wizard/run/USummaryDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>
#include <string>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertTypeOptions.h"
#include "ui/widgets/TFileNameEdit.h"

namespace larkspan {
namespace {

// Names the label so a lookup by name finds it; the parent owns it.
QLabel* NewLabel(const char* name, const char* caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

// The range runs from 0 to the largest int; a caller may narrow it afterwards, as the
// parallel-items edit does.
QSpinBox* NewSpinEdit(const char* name, QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(name);
  edit->setRange(0, std::numeric_limits<int>::max());
  return edit;
}

}  // namespace

TSummaryDlg::TSummaryDlg(QWidget* parent) : TWizardDlg(parent) {
  QWidget* work = WorkPanel();
  WorkLayout()->addWidget(NewLabel("lbl1", "Summary", work));
  memSummary_ = new QPlainTextEdit(work);
  memSummary_->setObjectName("memSummary");
  memSummary_->setReadOnly(true);
  WorkLayout()->addWidget(memSummary_, 1);

  auto* options = new QGridLayout;
  options->addWidget(NewLabel("lbl2", "Convert Rows ", work), 0, 0);
  auto* cbbConvertRows = new QComboBox(work);
  cbbConvertRows->setObjectName("cbbConvertRows");
  cbbConvertRows->addItems({"All", "Part"});
  cbbConvertRows->setCurrentIndex(0);
  options->addWidget(cbbConvertRows, 0, 1);
  auto* edtConvertRows = NewSpinEdit("edtConvertRows", work);
  // Hidden at first, because the combo starts on All; the rows-select view shows it again only for
  // a later item.
  edtConvertRows->setVisible(false);
  options->addWidget(edtConvertRows, 0, 2);
  options->addWidget(NewLabel("lblSkipRows", "Skip Rows", work), 0, 3);
  options->addWidget(NewSpinEdit("edtSkipRows", work), 0, 4);
  options->addWidget(NewLabel("lblErrorsToAllow", "Errors to allow", work), 1, 0);
  options->addWidget(NewSpinEdit("edtErrorsToAllow", work), 1, 1);
  options->addWidget(NewLabel("Label1", "Log File", work), 2, 0);
  auto* edtLogFile = new ui::TFileNameEdit(work);
  edtLogFile->setObjectName("edtLogFile");
  edtLogFile->SetDialogKind(ui::TFileNameEdit::TDialogKind::Save);
  edtLogFile->SetFilter("Log files (*.log);;All files (*)");
  // Spans one row and four columns (1 to 4), so the log path takes the whole width of the grid.
  options->addWidget(edtLogFile, 2, 1, 1, 4);
  auto* chkVerify = new QCheckBox("Verify after copy", work);
  chkVerify->setObjectName("chkVerify");
  chkVerify->setToolTip("Read back what each table received and compare it with the source");
  options->addWidget(chkVerify, 3, 1);
  auto* chkResume = new QCheckBox("Resume Append", work);
  chkResume->setObjectName("chkResume");
  chkResume->setToolTip(
      "Copy only the source rows above the largest key already in the table (Append, one-column integer key)");
  options->addWidget(chkResume, 3, 2);
  options->addWidget(NewLabel("lblParallelItems", "Tables at once", work), 3, 3);
  auto* edtParallelItems = NewSpinEdit("edtParallelItems", work);
  // Replaces NewSpinEdit's range from 0, so at least one table always runs.
  edtParallelItems->setRange(1, TConvertMiscOptions::kMaxParallelItems);
  edtParallelItems->setToolTip("Tables copied at the same time, each on its own connections (many tables only)");
  options->addWidget(edtParallelItems, 3, 4);
  options->setColumnStretch(4, 1);
  WorkLayout()->addLayout(options);
}

void TSummaryDlg::ShowSummary(const TConvertSession& session) {
  std::string text;
  session.GetDescription(text);
  // GetDescription fills a std::string; CRLF line ends become LF for the plain-text edit.
  memSummary_->setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
  // Only the items of a many-tables session can run at once.
  const bool manyTables = session.ConvertTypeOptions().IsNToN();
  // The constructor keeps no pointers to these two controls, so they are found by object name, and
  // a missing one is skipped.
  for (const char* name : {"lblParallelItems", "edtParallelItems"}) {
    if (auto* control = findChild<QWidget*>(name)) control->setEnabled(manyTables);
  }
}

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent) : TSummaryDlg(parent) {
  setObjectName("SimpleSummaryDlg");
}

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent) : TSummaryDlg(parent) {
  setObjectName("PreviewSummaryDlg");
  QWidget* work = WorkPanel();
  WorkLayout()->addWidget(NewLabel("Label2", "Preview", work));
  grdPreview_ = new QTableWidget(2, 2, work);
  grdPreview_->setObjectName("grdPreview");
  // A string grid: row 0 holds the headers and column 0 the row numbers,
  // as cells of the grid itself.
  grdPreview_->horizontalHeader()->setVisible(false);
  grdPreview_->verticalHeader()->setVisible(false);
  // The preview only shows data, so its cells cannot be edited.
  grdPreview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  WorkLayout()->addWidget(grdPreview_, 2);
}

}  // namespace larkspan

/*
 * Binds each run-page package to its controls by object name through FindRequiredControl. The
 * composite packages delegate: the execute package binds its output package and then the View
 * button, and the many-items package adds the batch progress controls after that. One BindControls
 * call on the outermost package therefore fills every pointer.
 */
#include "ui/wizard/run/URunUIPackages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "ui/framework/UControlLookup.h"

namespace larkspan {

void TOutputUIPackage::BindControls(QObject& owner) {
  pbConvert = &FindRequiredControl<QProgressBar>(owner, "pbConvert");
  lblMessage = &FindRequiredControl<QLabel>(owner, "lblMessage");
  lblNotify = &FindRequiredControl<QLabel>(owner, "lblNotify");
  lblPercent = &FindRequiredControl<QLabel>(owner, "lblPercent");
  memOutput = &FindRequiredControl<QPlainTextEdit>(owner, "memOutput");
}

void TProgressBatchOutputUIPackage::BindControls(QObject& owner) {
  pbBatch = &FindRequiredControl<QProgressBar>(owner, "pbBatch");
  lblBatchMessage = &FindRequiredControl<QLabel>(owner, "lblBatchMessage");
  lblBatchNotify = &FindRequiredControl<QLabel>(owner, "lblBatchNotify");
  lblBatchPercent = &FindRequiredControl<QLabel>(owner, "lblBatchPercent");
}

void TConvertExecuteUIPackage::BindControls(QObject& owner) {
  output_.BindControls(owner);
  btnView = &FindRequiredControl<QPushButton>(owner, "btnView");
}

void TNItemConvertExecuteUIPackage::BindControls(QObject& owner) {
  // The base goes first, so the output controls and View button are bound before the batch
  // controls.
  TConvertExecuteUIPackage::BindControls(owner);
  progress_.BindControls(owner);
}

void TGridPreviewUIPackage::BindControls(QObject& owner) {
  grdPreview = &FindRequiredControl<QTableWidget>(owner, "grdPreview");
}

}  // namespace larkspan

/*
 * DBInfoText formats one side's type and server version. The dialog shows a toolbar above a
 * one-tab memo and refills the memo from both sides each time it is shown. Copy passes the memo's
 * text to the clipboard through a hidden second memo, with CRLF line ends.
 */
#include "ui/browser/UDBInfoDlg.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "db/UDBObjectFactory.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

std::string DBInfoText(TDBObjectFactory* side) {
  // A null or disconnected side gives an empty text rather than a partial one.
  if (!side || !side->GetConnection().Connected()) return {};
  return "DB Type: " + side->GetDBType() + "\r\nVersion: " + side->GetConnection().ServerVersion();
}

TDBInfoDlg::TDBInfoDlg(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent)
    : QDialog(parent), source_(source), target_(target) {
  setObjectName("DBInfoDlg");
  setWindowTitle("Database Information");
  resize(480, 320);
  auto* tlbInfo = new QToolBar(this);
  tlbInfo->setObjectName("tlbInfo");
  QAction* btnClose = tlbInfo->addAction("Close");
  btnClose->setObjectName("btnClose");
  QAction* btnCopy = tlbInfo->addAction("Copy");
  btnCopy->setObjectName("btnCopy");
  connect(btnClose, &QAction::triggered, this, &QDialog::accept);
  connect(btnCopy, &QAction::triggered, this, &TDBInfoDlg::Copy);

  auto* pgcInfo = new QTabWidget(this);
  pgcInfo->setObjectName("pgcInfo");
  auto* tsInfo = new QWidget;
  tsInfo->setObjectName("tsInfo");
  memInfo_ = new QPlainTextEdit(tsInfo);
  memInfo_->setObjectName("memInfo");
  memInfo_->setReadOnly(true);
  memHide_ = new QPlainTextEdit(tsInfo);
  memHide_->setObjectName("memHide");
  memHide_->hide();
  auto* tabLayout = new QVBoxLayout(tsInfo);
  tabLayout->addWidget(memInfo_);
  pgcInfo->addTab(tsInfo, " Info");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tlbInfo);
  layout->addWidget(pgcInfo);
}

void TDBInfoDlg::FillInfo() {
  memInfo_->clear();
  const auto addSide = [this](const char* title, TDBObjectFactory* side) {
    // A skipped side adds no heading, so the memo stays empty when neither side is connected.
    if (!side || !side->GetConnection().Connected()) return;
    memInfo_->appendPlainText(title);
    // DBInfoText separates its lines with CRLF, and this converts them to plain newlines for the
    // memo.
    memInfo_->appendPlainText(QString::fromStdString(DBInfoText(side)).replace("\r\n", "\n"));
    memInfo_->appendPlainText("");
  };
  addSide("[Source DB]", source_);
  addSide("[Target DB]", target_);
}

QString TDBInfoDlg::InfoText() const { return memInfo_->toPlainText(); }

void TDBInfoDlg::Copy() {
  memHide_->clear();
  memHide_->setPlainText(memInfo_->toPlainText());
  memHide_->selectAll();
  // The newlines go back to CRLF, so "DB Type: X\nVersion: 8" reaches the clipboard as "DB Type:
  // X\r\nVersion: 8".
  TUIServices::Clipboard().SetText(memHide_->toPlainText().replace("\n", "\r\n").toStdString());
}

void TDBInfoDlg::showEvent(QShowEvent* event) {
  // Filling on every show keeps the text current when the dialog is reopened after a side logs on
  // or off.
  FillInfo();
  QDialog::showEvent(event);
}

}  // namespace larkspan

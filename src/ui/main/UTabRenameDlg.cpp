/*
 * Builds the rename dialog: a label showing the current tab name and an edit field, laid out as a
 * form above right-aligned OK and Cancel buttons. Callers call SetCurrentName before showing it
 * and read NewName after it is accepted.
 */
#include "ui/main/UTabRenameDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace larkspan {

TTabRenameDlg::TTabRenameDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("TabRenameDlg");
  setWindowTitle("Rename Tab Name");
  lblCurrentName_ = new QLabel(this);
  lblCurrentName_->setObjectName("lblCurrentName");
  edtNewName_ = new QLineEdit(this);
  edtNewName_->setObjectName("edtNewName");
  auto* okBtn = new QPushButton("OK", this);
  okBtn->setObjectName("OKBtn");
  // As the default button, OK is pressed by Enter in the edit field, so typing a name and pressing
  // Enter accepts the dialog.
  okBtn->setDefault(true);
  auto* cancelBtn = new QPushButton("Cancel", this);
  cancelBtn->setObjectName("CancelBtn");
  connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow("Current Tab name: ", lblCurrentName_);
  fields->addRow("New Tab name: ", edtNewName_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okBtn);
  buttons->addWidget(cancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
}

void TTabRenameDlg::SetCurrentName(const QString& name) {
  lblCurrentName_->setText(name);
  // The edit starts with the old name, so pressing OK without typing returns the same name.
  edtNewName_->setText(name);
}

QString TTabRenameDlg::NewName() const { return edtNewName_->text(); }

}  // namespace larkspan

/*
 * A dialog with a word-wrapped plain-text message above a read-only SQL editor and a Close button.
 * Callers fill it through ShowSql and ShowMessageText, then show it themselves.
 */
#include "ui/sql/USqlMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/TSqlEditor.h"

namespace larkspan::ui {

TSqlMessageForm::TSqlMessageForm(QWidget* parent)
    : QDialog(parent),
      txtMessage_(new QLabel(this)),
      edtSql_(new TSqlEditor(this)),
      btnClose_(new QPushButton("Close", this)) {
  setObjectName("SqlMessageForm");
  setWindowTitle("Sql Message");
  txtMessage_->setObjectName("txtMessage");
  txtMessage_->setWordWrap(true);
  // Plain text, so a message containing '<' or '&' is shown exactly as written, never as rich
  // text.
  txtMessage_->setTextFormat(Qt::PlainText);
  edtSql_->setObjectName("edtSql");
  edtSql_->setReadOnly(true);
  btnClose_->setObjectName("btnClose");
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtMessage_);
  layout->addWidget(edtSql_, 1);
  layout->addLayout(buttons);
  resize(560, 400);
}

void TSqlMessageForm::ShowSql(const std::string& text) { edtSql_->setPlainText(QString::fromStdString(text)); }

// Each call sets the colour again, so a later call with isError false turns a red message back to
// black.
void TSqlMessageForm::ShowMessageText(const std::string& text, bool isError) {
  txtMessage_->setText(QString::fromStdString(text));
  QPalette palette = txtMessage_->palette();
  palette.setColor(QPalette::WindowText, isError ? Qt::red : Qt::black);
  txtMessage_->setPalette(palette);
}

}  // namespace larkspan::ui

/*
 * Builds a read-only, non-wrapping plain-text dialog whose text area fills the whole window;
 * SetText loads text without showing it, and ShowText loads it and then blocks until the user
 * closes the dialog.
 */
#include "ui/browser/UTextViewerForm.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace larkspan {

TTextViewerForm::TTextViewerForm(QWidget* parent, const QString& caption) : QDialog(parent) {
  setObjectName("TextViewerForm");
  setWindowTitle(caption);
  resize(640, 420);
  memLog_ = new QPlainTextEdit(this);
  memLog_->setObjectName("memLog");
  memLog_->setReadOnly(true);
  // Lines are not wrapped, so long lines keep their layout and are reached through the horizontal
  // scroll bar.
  memLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memLog_);
}

void TTextViewerForm::SetText(const std::string& text) { memLog_->setPlainText(QString::fromStdString(text)); }

QString TTextViewerForm::Text() const { return memLog_->toPlainText(); }

void TTextViewerForm::ShowText(const std::string& text) {
  SetText(text);
  // Blocks until the dialog closes; the text stays in the memo afterwards, so Text still returns
  // it.
  exec();
}

}  // namespace larkspan

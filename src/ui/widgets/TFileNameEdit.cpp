/*
 * Builds the file-name field: a line edit and a "..." button, laid out with no margins. Every text
 * change, typed or chosen, passes on as fileNameChanged. Browse hands the current kind, caption,
 * text and filter to the function in dialog_, which is SystemFileDialog unless replaced.
 */
#include "ui/widgets/TFileNameEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace larkspan::ui {

TFileNameEdit::TFileNameEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
  edit_->setObjectName("edit");
  browse_->setObjectName("browse");
  browse_->setText("...");
  browse_->setToolTip(tr("Browse"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(edit_, 1);
  layout->addWidget(browse_);
  // Focus given to the widget goes to the line edit.
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::textChanged, this, &TFileNameEdit::fileNameChanged);
  connect(browse_, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

QString TFileNameEdit::FileName() const { return edit_->text(); }

void TFileNameEdit::SetFileName(const QString& fileName) { edit_->setText(fileName); }

void TFileNameEdit::Browse() {
  const QString chosen = dialog_(this, {kind_, caption_, edit_->text(), filter_});
  // An empty answer from a cancel leaves the text as it was. A chosen name goes through setText,
  // so it also fires fileNameChanged.
  if (!chosen.isEmpty()) edit_->setText(chosen);
}

QString TFileNameEdit::SystemFileDialog(QWidget* parent, const TDialogRequest& request) {
  // Every kind other than Save shows the open dialog.
  return request.kind == TDialogKind::Save
             ? QFileDialog::getSaveFileName(parent, request.caption, request.fileName, request.filter)
             : QFileDialog::getOpenFileName(parent, request.caption, request.fileName, request.filter);
}

}  // namespace larkspan::ui

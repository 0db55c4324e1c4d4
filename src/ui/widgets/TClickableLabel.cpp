/*
 * Makes a QLabel behave like a link: the press records whether the left button went down on the
 * label, and clicked fires only when a left release follows that press inside the label's rect.
 */
#include "ui/widgets/TClickableLabel.h"

#include <QMouseEvent>

namespace larkspan::ui {

TClickableLabel::TClickableLabel(QWidget* parent) : TClickableLabel(QString(), parent) {}

TClickableLabel::TClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

void TClickableLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Like a button: pressing, moving off and releasing elsewhere cancels.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // The flag is cleared before the base class handles the release, so a later release without a
  // new press never clicks.
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit clicked();
}

}  // namespace larkspan::ui

#pragma once

#include <QLabel>

namespace larkspan::ui {

// A label (text or image) that acts as a link: a left click released over
// it fires clicked.
class TClickableLabel : public QLabel {
  Q_OBJECT
public:
  explicit TClickableLabel(QWidget* parent = nullptr);
  explicit TClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool pressed_ = false;
};

}  // namespace larkspan::ui

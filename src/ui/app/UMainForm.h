#pragma once

#include <QMainWindow>

namespace larkspan {

// The workbench's main window.
class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* parent = nullptr);
};

}  // namespace larkspan

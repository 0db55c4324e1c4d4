#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace larkspan {

// Asks for a tab's new name, showing the current one.
class TTabRenameDlg : public QDialog {
  Q_OBJECT
public:
  explicit TTabRenameDlg(QWidget* parent = nullptr);

  void SetCurrentName(const QString& name);
  QString NewName() const;

private:
  QLabel* lblCurrentName_;
  QLineEdit* edtNewName_;
};

}  // namespace larkspan

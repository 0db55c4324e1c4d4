#pragma once

#include <QDialog>

namespace larkspan {

// The map of one item's source columns onto its destination fields, edited
// apart from the wizard's pages; a field-map package binds to it.
class TMapFieldsDlg : public QDialog {
  Q_OBJECT
public:
  explicit TMapFieldsDlg(QWidget* parent = nullptr);

  // Shows the dialog modally; true when it was closed with OK.
  bool Execute();
};

}  // namespace larkspan

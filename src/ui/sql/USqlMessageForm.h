#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace larkspan::ui {

class TSqlEditor;

// Shows a generated SQL text, read-only, with a message above it (red for
// an error); the caller shows the dialog.
class TSqlMessageForm : public QDialog {
  Q_OBJECT
public:
  explicit TSqlMessageForm(QWidget* parent = nullptr);

  void ShowSql(const std::string& text);
  void ShowMessageText(const std::string& text, bool isError);

  QLabel* Message() const { return txtMessage_; }
  TSqlEditor* Editor() const { return edtSql_; }

private:
  QLabel* txtMessage_;
  TSqlEditor* edtSql_;
  QPushButton* btnClose_;
};

}  // namespace larkspan::ui

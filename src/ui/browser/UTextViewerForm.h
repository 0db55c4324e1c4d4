#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace larkspan {

// A read-only text shown modally: long field values ("Text") and the
// in-memory debug log ("Log").
class TTextViewerForm : public QDialog {
  Q_OBJECT
public:
  explicit TTextViewerForm(QWidget* parent = nullptr, const QString& caption = "Text");

  // Puts the text into the memo without showing the form.
  void SetText(const std::string& text);
  QString Text() const;
  // SetText, then shows the form modally.
  void ShowText(const std::string& text);

private:
  QPlainTextEdit* memLog_;
};

class TLogViewerForm : public TTextViewerForm {
  Q_OBJECT
public:
  explicit TLogViewerForm(QWidget* parent = nullptr) : TTextViewerForm(parent, "Log") {
    setObjectName("LogViewerForm");
  }
};

}  // namespace larkspan

#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace larkspan::ui {

// A line edit for a file name with a browse button beside it. The browse
// button asks a file-dialog function for the name, so callers (and tests)
// can put their own dialog in place of the system's.
class TFileNameEdit : public QWidget {
  Q_OBJECT
public:
  enum class TDialogKind { Open, Save };
  struct TDialogRequest {
    TDialogKind kind;
    QString caption;
    QString fileName;  // the edit's text when browsing starts
    QString filter;    // "Sql file (*.sql)", one filter per ";;"
  };
  // The chosen name, or an empty text when the user cancelled.
  using TFileDialog = std::function<QString(QWidget* parent, const TDialogRequest& request)>;

  explicit TFileNameEdit(QWidget* parent = nullptr);

  QString FileName() const;
  void SetFileName(const QString& fileName);
  void SetDialogKind(TDialogKind kind) { kind_ = kind; }
  void SetDialogCaption(const QString& caption) { caption_ = caption; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  void SetFileDialog(TFileDialog dialog) { dialog_ = std::move(dialog); }

  QLineEdit* Edit() const { return edit_; }
  QToolButton* BrowseButton() const { return browse_; }

  // Asks the file dialog; a chosen name replaces the text.
  void Browse();

  // The standard dialog of the platform.
  static QString SystemFileDialog(QWidget* parent, const TDialogRequest& request);

signals:
  // Typed or chosen.
  void fileNameChanged(const QString& fileName);

private:
  QLineEdit* edit_;
  QToolButton* browse_;
  TDialogKind kind_ = TDialogKind::Open;
  QString caption_;
  QString filter_;
  TFileDialog dialog_ = &TFileNameEdit::SystemFileDialog;
};

}  // namespace larkspan::ui

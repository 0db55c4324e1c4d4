#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace larkspan {

class TDBObjectFactory;

// "DB Type: <kind>\r\nVersion: <server version>" for a connected side,
// else empty.
std::string DBInfoText(TDBObjectFactory* side);

// The kind and server version of each connected side, with Copy.
class TDBInfoDlg : public QDialog {
  Q_OBJECT
public:
  TDBInfoDlg(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);

  // Fills the memo again (done when the dialog is shown).
  void FillInfo();
  void Copy();
  QString InfoText() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TDBObjectFactory* source_;
  TDBObjectFactory* target_;
  QPlainTextEdit* memInfo_;
  QPlainTextEdit* memHide_;
};

}  // namespace larkspan

#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
class QTabWidget;

namespace larkspan {

class TDBLogonForm;
class TDBObjectFactory;

// The dual logon dialog: the source side's logon form on one tab and the
// target side's on the other, each of its database kind (found by name),
// and Ok only once both are connected.
class TVestmarLogonForm : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* ClassName = "UVestmarLogonForm.TVestmarLogonForm";

  TVestmarLogonForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent = nullptr);
  ~TVestmarLogonForm() override;

  // Shows the dialog modally; true when both connections are open afterwards.
  bool Execute();

  TDBLogonForm& SourceForm() const { return *sourceForm_; }
  TDBLogonForm& TargetForm() const { return *targetForm_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The kind's logon form, created by name, bound to the side's logon.
  static std::unique_ptr<TDBLogonForm> NewLogonForm(TDBObjectFactory& side);
  void EmbedForm(TDBLogonForm& form, QWidget& tab, const char* role);
  void OkClicked();
  void ShowHelp();

  std::unique_ptr<TDBLogonForm> sourceForm_;
  std::unique_ptr<TDBLogonForm> targetForm_;
  QTabWidget* pgcDB_;
  QWidget* tsSource_;
  QWidget* tsDest_;
};

}  // namespace larkspan

#pragma once

#include "ui/logon/UDBLogonForm.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace larkspan {

class TMysqlDBLogonOption;

// The MySQL logon form: the server on its first tab, an optional SSH tunnel
// on the second.
class TMysqlLogonForm : public TDBLogonForm {
  Q_OBJECT
public:
  explicit TMysqlLogonForm(QWidget* parent = nullptr);

protected:
  void ConnectionChanged() override;
  // Takes the first database that is not a system one when none was given.
  void DoConnect() override;
  bool ValidateInput() override;
  void OptionsToControls() override;
  void ControlsToOptions() override;
  TStringList ListDatabases(TDBDictionary& dictionary) override;

private:
  TMysqlDBLogonOption& MysqlOptions() const;
  void UseSSHChanged();
  // False after showing `message` on the SSH tab with `edit` focused.
  bool RequireSSHText(QLineEdit& edit, const char* message);

  QTabWidget* pgc1_;
  QWidget* tsSSH_;
  QLineEdit* edServer_;
  QLineEdit* edPort_;
  QLineEdit* edUsername_;
  QLineEdit* edPassword_;
  TDatabaseComboBox* cbbDatabase_;
  QCheckBox* chkUseUnicode_;
  QCheckBox* chkSavePassword_;
  QCheckBox* chkUseSSH_;
  QLineEdit* edSSHHost_;
  QSpinBox* seSSHPort_;
  QLineEdit* edSSHUserName_;
  QLineEdit* edSSHPassword_;
  QCheckBox* chkSSHSavePassword_;
};

// The database a logon without one ends on: the first that is none of
// "information_schema", "performance_schema" and "mysql", else the first.
std::string FirstUserDatabase(const TStringList& databases);

}  // namespace larkspan

#pragma once

#include "ui/logon/UDBLogonForm.h"

class QCheckBox;
class QLineEdit;

namespace larkspan {

class TMsSqlDBLogonOption;

// The SQL Server logon form: server, port, authentication kind, user name
// and password, database.
class TMsSqlLogonForm : public TDBLogonForm {
  Q_OBJECT
public:
  explicit TMsSqlLogonForm(QWidget* parent = nullptr);

protected:
  void ConnectionChanged() override;
  bool ValidateInput() override;
  void OptionsToControls() override;
  void ControlsToOptions() override;
  TStringList ListDatabases(TDBDictionary& dictionary) override;

private:
  TMsSqlDBLogonOption& MsSqlOptions() const;
  // Windows authentication greys the user name and password.
  void AuthenticationChanged();

  QLineEdit* edServer_;
  QLineEdit* edtPort_;
  QComboBox* cbbAuthentication_;
  QLineEdit* edUsername_;
  QLineEdit* edPassword_;
  QCheckBox* chkSavePassword_;
  TDatabaseComboBox* cbbDatabase_;
};

}  // namespace larkspan

#pragma once

#include <QDialog>
#include <exception>
#include <string>

#include "platform/StringList.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace larkspan {

class TDBDictionary;
class TDBLogon;
class TDBLogonOption;
class TDatabaseComboBox;
class TSSHConnection;
namespace data {
class TConnection;
}

enum class TFormUseMode {
  fumConfig,       // a settings page: only tests the connection
  fumSingleLogon,  // a logon window of its own, closed after a connect
  fumMultiLogon,   // a page of the dual logon dialog
  fumSwitchLogon,  // no connect button, help button or status
};

// The logon form of one database kind, bound to its side's logon object:
// the connection, the SSH tunnel and the stored logon options. It keeps the
// recent-databases list, connects (through the tunnel when the options say
// so) and shows the state in lblConnect. Subclasses build the controls,
// named as the finders below expect, and call InitForm afterwards.
class TDBLogonForm : public QDialog {
  Q_OBJECT
public:
  explicit TDBLogonForm(QWidget* parent = nullptr);

  // Binds the form to its side; fills the controls from the latest recent
  // logon, or with the kind's defaults when there is none.
  void SetDBLogon(TDBLogon& logon);
  data::TConnection& Connection() const;
  TSSHConnection& SSHConnection() const;
  TDBLogonOption& Options() const;
  bool HasDBLogon() const { return logon_ != nullptr; }

  TFormUseMode FormUseMode() const { return useMode_; }
  void SetFormUseMode(TFormUseMode mode);

  // The connect button: raises the connect error (with ErrorSuffix) after
  // showing "Cannot Connect.".
  void Connect();
  // The success text in green, or the not-connected text.
  void ShowConnectState();
  void ShowHelp();
  std::string ProviderName() const;

protected:
  virtual void ConnectionChanged() = 0;
  virtual void DoConnect();
  virtual bool ValidateInput() = 0;
  virtual void BeforeConnect() {}
  virtual std::string ErrorSuffix() const { return {}; }
  virtual void OptionsToControls() = 0;
  virtual void ControlsToOptions() = 0;
  // The server's databases, for the database drop-down.
  virtual TStringList ListDatabases(TDBDictionary& dictionary) = 0;

  // Call once the controls exist.
  void InitForm();
  // Fills the recent list; false when it is empty.
  bool BindRecentDatabases();
  // Copies the controls into the options, applies them and connects with no
  // database; false after showing the error.
  bool ConnectForList();
  // The drop-down of `box`: lists the server's databases when its text has
  // changed since the last listing.
  void DropDownDatabases(TDatabaseComboBox& box);
  // A validation message, shown with the control to correct focused.
  static void Refuse(const std::string& message, QWidget& control);

  TDBLogon* logon_ = nullptr;

private:
  // "Source" or "Dest" when the two sides are of different registries.
  std::string LogonRole() const;
  void LoadRecentEntry(const std::string& name);
  void SetStatus(const QString& text, const QColor& color);
  QString SuccessText() const;
  QString NotConnectedText() const;
  // The error's text without either password.
  std::string ShownError(const std::exception& e) const;

  TFormUseMode useMode_ = TFormUseMode::fumMultiLogon;
  QLabel* lblConnect_ = nullptr;
  QPushButton* btnConnect_ = nullptr;
  QPushButton* btnHelp_ = nullptr;
  QComboBox* cbbRecentDatabases_ = nullptr;
  bool listedOnce_ = false;
  QString listedText_;
  bool loadingRecent_ = false;
};

}  // namespace larkspan

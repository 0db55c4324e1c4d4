/*
 * Base logon form. Subclasses supply the controls and copy values between the controls and the
 * side's options. This code connects, keeps the recent-logon list, lists the server's databases
 * and shows the status. InitForm must run once the named controls exist, because it and
 * SetFormUseMode look them up. SetDBLogon then binds a side and refills the controls. Until
 * SetDBLogon has been called, every accessor to the logon throws.
 */
#include "ui/logon/UDBLogonForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

#include "db/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UPasswordCipher.h"
#include "log/ULog.h"
#include "ui/framework/UControlLookup.h"
#include "ui/logon/UDatabaseComboBox.h"
#include "ui/logon/ULogonHelp.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

const QColor kSuccessColor(0, 128, 0);
const QColor kFailureColor(255, 0, 0);

}  // namespace

TDBLogonForm::TDBLogonForm(QWidget* parent) : QDialog(parent) {}

void TDBLogonForm::InitForm() {
  // Picking a recent entry reloads the options stored under that name into the controls.
  cbbRecentDatabases_ = &FindRequiredControl<QComboBox>(*this, "cbbRecentDatabases");
  connect(cbbRecentDatabases_, &QComboBox::activated, this,
          Guarded([this](int index) { LoadRecentEntry(cbbRecentDatabases_->itemText(index).toStdString()); }));
  // Applying the mode also looks up and wires the connect button, the help button and the status
  // label.
  SetFormUseMode(useMode_);
}

data::TConnection& TDBLogonForm::Connection() const {
  if (!logon_) throw std::logic_error("The logon form " + objectName().toStdString() + " has no logon object");
  return logon_->GetConnection();
}

TSSHConnection& TDBLogonForm::SSHConnection() const {
  if (!logon_) throw std::logic_error("The logon form " + objectName().toStdString() + " has no logon object");
  return logon_->GetSSHConnection();
}

TDBLogonOption& TDBLogonForm::Options() const {
  if (!logon_) throw std::logic_error("The logon form " + objectName().toStdString() + " has no logon object");
  return logon_->GetLogonOption();
}

std::string TDBLogonForm::ProviderName() const { return Connection().ProviderName; }

void TDBLogonForm::SetDBLogon(TDBLogon& logon) {
  logon_ = &logon;
  // A new side makes any earlier database listing stale, so the next drop-down lists again.
  listedOnce_ = false;
  ConnectionChanged();
  ShowConnectState();
}

void TDBLogonForm::SetFormUseMode(TFormUseMode mode) {
  useMode_ = mode;
  lblConnect_ = &FindRequiredControl<QLabel>(*this, "lblConnect");
  btnConnect_ = &FindRequiredControl<QPushButton>(*this, "btnConnect");
  btnHelp_ = &FindRequiredControl<QPushButton>(*this, "btnHelp");
  // Earlier handlers are dropped first, so calling SetFormUseMode again does not connect a button
  // twice.
  disconnect(btnConnect_, &QPushButton::clicked, this, nullptr);
  disconnect(btnHelp_, &QPushButton::clicked, this, nullptr);
  connect(btnConnect_, &QPushButton::clicked, this, Guarded([this] { Connect(); }));
  connect(btnHelp_, &QPushButton::clicked, this, Guarded([this] { ShowHelp(); }));

  const bool switching = mode == TFormUseMode::fumSwitchLogon;
  btnConnect_->setVisible(!switching);
  btnHelp_->setVisible(!switching);
  lblConnect_->setVisible(!switching);
  if (mode == TFormUseMode::fumSingleLogon) setWindowTitle("Logon - Larkspan");

  btnConnect_->setText(mode == TFormUseMode::fumConfig ? "Test Connection" : "Connect");
  // Config mode shows the longer "Test Connection" and adds 16 pixels of slack; the other modes
  // clear the minimum width.
  btnConnect_->setMinimumWidth(mode == TFormUseMode::fumConfig ? btnConnect_->sizeHint().width() + 16 : 0);
  SetStatus(NotConnectedText(), palette().color(QPalette::WindowText));
}

QString TDBLogonForm::SuccessText() const {
  return useMode_ == TFormUseMode::fumConfig ? "Successful!" : "Connected.";
}

QString TDBLogonForm::NotConnectedText() const {
  return useMode_ == TFormUseMode::fumConfig ? "" : "Not Connected.";
}

void TDBLogonForm::SetStatus(const QString& text, const QColor& color) {
  lblConnect_->setText(text);
  QPalette palette = lblConnect_->palette();
  palette.setColor(QPalette::WindowText, color);
  lblConnect_->setPalette(palette);
}

void TDBLogonForm::ShowConnectState() {
  // logon_ is checked first, because Connection() throws without it.
  if (logon_ && Connection().Connected()) {
    SetStatus(SuccessText(), kSuccessColor);
  } else {
    SetStatus(NotConnectedText(), palette().color(QPalette::WindowText));
  }
}

std::string TDBLogonForm::LogonRole() const {
  TDBObjectFactory* source = TDBGlobalStore::SourceDBObjectFactory();
  TDBObjectFactory* target = TDBGlobalStore::TargetDBObjectFactory();
  // Empty when a side is missing or both sides share one factory, so the last name is then stored
  // under no role.
  if (!source || !target || source == target) return {};
  if (&source->GetConnection() == &Connection()) return "Source";
  if (&target->GetConnection() == &Connection()) return "Dest";
  return {};
}

void TDBLogonForm::Connect() {
  if (!ValidateInput()) return;
  SetStatus("Connecting ...", palette().color(QPalette::WindowText));
  // Repainted at once, because the connect below blocks and the label would otherwise not show
  // this text.
  lblConnect_->repaint();
  TWaitCursorScope waitCursor;
  BeforeConnect();
  try {
    ControlsToOptions();
    Options().ApplyToConnectionAndSSH(Connection(), SSHConnection());
    DoConnect();
    if (Connection().Connected()) {
      // On success the options are saved under the connection's name and marked as the last logon
      // for this side's role. The name is added to the recent list only if it is not already
      // there.
      const std::string name = Options().GetConnectionName(Connection());
      Options().SaveToRegistry(name);
      Options().SetLastName(name, LogonRole());
      if (cbbRecentDatabases_->findText(QString::fromStdString(name)) < 0) {
        cbbRecentDatabases_->addItem(QString::fromStdString(name));
      }
      cbbRecentDatabases_->setCurrentText(QString::fromStdString(name));
      TLog::GetGlobalLogger().Debug(Options().GetLogText());
    }
    ShowConnectState();
  } catch (const std::exception& e) {
    // A tunnel opened for a database that refused the logon is not left listening.
    logon_->Disconnect();
    SetStatus("Cannot Connect.", kFailureColor);
    // Both passwords are masked in the shown message, and ErrorSuffix lets a subclass append text.
    throw std::runtime_error(ShownError(e) + ErrorSuffix());
  }
  // Only a single-logon window closes itself after a successful connect.
  if (useMode_ == TFormUseMode::fumSingleLogon && Connection().Connected()) accept();
}

void TDBLogonForm::DoConnect() { logon_->OpenConnection(); }

bool TDBLogonForm::BindRecentDatabases() {
  const TStringList names = Options().GetRecentNames();
  cbbRecentDatabases_->clear();
  for (const std::string& name : names.Lines()) cbbRecentDatabases_->addItem(QString::fromStdString(name));
  if (names.Empty()) return false;
  // A last name missing from the list gives a negative index, so the first recent name is used
  // instead; names {a, b} with last name "c" pick "a".
  const int last = names.IndexOf(Options().GetLastName(LogonRole()));
  const std::string& chosen = names[last < 0 ? 0 : static_cast<std::size_t>(last)];
  cbbRecentDatabases_->setCurrentText(QString::fromStdString(chosen));
  // Loads the chosen entry's options into the controls, as picking it by hand would.
  LoadRecentEntry(chosen);
  return true;
}

void TDBLogonForm::LoadRecentEntry(const std::string& name) {
  Options().LoadFromRegistry(name);
  OptionsToControls();
}

bool TDBLogonForm::ConnectForList() {
  if (!ValidateInput()) return false;
  try {
    TWaitCursorScope waitCursor;
    ControlsToOptions();
    Options().ApplyToConnectionAndSSH(Connection(), SSHConnection());
    // The database is cleared, so the server can be reached before a valid database name is known.
    Connection().Database.clear();
    return logon_->OpenConnection();
  } catch (const std::exception& e) {
    logon_->Disconnect();
    TUIServices::Messages().ShowError(ShownError(e));
    return false;
  }
}

void TDBLogonForm::DropDownDatabases(TDatabaseComboBox& box) {
  // Skips the server round trip when the box text has not changed since the last listing.
  if (listedOnce_ && box.currentText() == listedText_) return;
  if (!ConnectForList()) return;
  TStringList databases;
  try {
    TWaitCursorScope waitCursor;
    databases = ListDatabases(*TDBObjectFactory::NewDBDictionary(Connection()));
  } catch (const std::exception& e) {
    logon_->Disconnect();
    ShowConnectState();
    TUIServices::Messages().ShowError(ShownError(e));
    return;
  }
  // The listing connection is closed again on both paths, and the status is redrawn to match.
  logon_->Disconnect();
  ShowConnectState();
  // The typed text is reselected if the server lists it; otherwise the first database is selected.
  const QString typed = box.currentText();
  box.clear();
  for (const std::string& name : databases.Lines()) box.addItem(QString::fromStdString(name));
  const int at = box.findText(typed);
  box.setCurrentIndex(at >= 0 ? at : 0);
  listedOnce_ = true;
  listedText_ = box.currentText();
}

std::string TDBLogonForm::ShownError(const std::exception& e) const {
  // Masks the database password first, then the SSH password, in the same text.
  return MaskPassword(MaskPassword(e.what(), Options().Password), Options().SSHOption.SSHPassword);
}

void TDBLogonForm::Refuse(const std::string& message, QWidget& control) {
  TUIServices::Messages().ShowMessage(message);
  control.setFocus();
}

void TDBLogonForm::ShowHelp() { ShowLogonHelp(ProviderName()); }

}  // namespace larkspan

/*
 * Builds the MySQL logon form and copies its values to and from the TMysqlDBLogonOption that
 * Options() holds. The form has two tabs of caption-and-control rows: one for the server and one
 * for an SSH tunnel. OptionsToControls and ControlsToOptions move the same fields in opposite
 * directions, and UseSSHChanged keeps the four SSH fields greyed whenever the tunnel box is off.
 * ValidateInput checks only the SSH fields, and only when tunnelling is on. After the base class
 * connects, DoConnect picks a database for a logon that named none. It lists schemas through a
 * dictionary made for the connection, then reopens the connection on the chosen database.
 */
#include "ui/logon/UMysqlLogonForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "ui/logon/UDatabaseComboBox.h"
#include "ui/services/UExceptionGuard.h"

namespace larkspan {
namespace {

// Returns the control it was given, so a widget can be created, named and stored in one
// expression.
template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(name);
  return control;
}

// Rows of caption and control.
class TFormGrid {
public:
  // Column 1 takes all spare width, so controls stretch while captions keep their natural size.
  explicit TFormGrid(QWidget* page) : grid_(new QGridLayout(page)) { grid_->setColumnStretch(1, 1); }
  void Add(const char* caption, QWidget* control) {
    auto* label = new QLabel(caption);
    // The buddy ties the caption to its control; row_ advances only after the control is placed,
    // so both share one row.
    label->setBuddy(control);
    grid_->addWidget(label, row_, 0);
    grid_->addWidget(control, row_++, 1);
  }
  // A control without a caption, such as a check box, sits alone in column 1 and lines up under
  // the captioned controls.
  void Add(QWidget* control) { grid_->addWidget(control, row_++, 1); }
  // Call once, after the last Add. The empty stretching row below the last one pushes every row to
  // the top of the page.
  void End() { grid_->setRowStretch(row_, 1); }

private:
  QGridLayout* grid_;
  int row_ = 0;
};

}  // namespace

// Names are compared after AsciiLower, and the first name outside the three listed is returned as
// written. For example, {"mysql", "Information_Schema", "Shop", "sales"} gives "Shop", and
// {"mysql", "sys"} gives "sys".
std::string FirstUserDatabase(const TStringList& databases) {
  for (const std::string& name : databases.Lines()) {
    const std::string lower = AsciiLower(name);
    if (lower != "information_schema" && lower != "performance_schema" && lower != "mysql") return name;
  }
  // Reached when every name is one of the three or the list is empty. The result is then the first
  // name, or an empty string, which DoConnect treats as nothing to switch to.
  return databases.Empty() ? std::string() : databases[0];
}

TMysqlLogonForm::TMysqlLogonForm(QWidget* parent) : TDBLogonForm(parent) {
  setObjectName("MysqlLogonForm");
  pgc1_ = Named(new QTabWidget, "pgc1");
  auto* tsMysql = Named(new QWidget, "tsMysql");
  tsSSH_ = Named(new QWidget, "tsSSH");
  pgc1_->addTab(tsMysql, "MySQL");
  pgc1_->addTab(tsSSH_, "SSH");

  edServer_ = Named(new QLineEdit("localhost"), "edServer");
  edPort_ = Named(new QLineEdit, "edPort");
  // The validator limits typed digits to 0..65535 but still lets the field be empty, so Port can
  // be stored as an empty string.
  edPort_->setValidator(new QIntValidator(0, 65535, edPort_));
  edUsername_ = Named(new QLineEdit, "edUsername");
  edPassword_ = Named(new QLineEdit, "edPassword");
  edPassword_->setEchoMode(QLineEdit::Password);
  cbbDatabase_ = Named(new TDatabaseComboBox, "cbbDatabase");
  chkUseUnicode_ = Named(new QCheckBox("Use Unicode"), "chkUseUnicode");
  // Unicode starts on; ConnectionChanged turns it on again when it applies defaults.
  chkUseUnicode_->setChecked(true);
  chkSavePassword_ = Named(new QCheckBox("Save Password"), "chkSavePassword");
  TFormGrid mysqlGrid(tsMysql);
  mysqlGrid.Add("MySQL Host Address", edServer_);
  mysqlGrid.Add("Port", edPort_);
  mysqlGrid.Add("Username", edUsername_);
  mysqlGrid.Add("Password", edPassword_);
  mysqlGrid.Add(chkSavePassword_);
  mysqlGrid.Add("Database", cbbDatabase_);
  mysqlGrid.Add(chkUseUnicode_);
  mysqlGrid.End();

  chkUseSSH_ = Named(new QCheckBox("Use SSH Tunneling"), "chkUseSSH");
  edSSHHost_ = Named(new QLineEdit, "edSSHHost");
  seSSHPort_ = Named(new QSpinBox, "seSSHPort");
  seSSHPort_->setRange(0, 65535);
  // The SSH port starts at 22; OptionsToControls later overwrites it from the options.
  seSSHPort_->setValue(22);
  edSSHUserName_ = Named(new QLineEdit, "edSSHUserName");
  edSSHPassword_ = Named(new QLineEdit, "edSSHPassword");
  edSSHPassword_->setEchoMode(QLineEdit::Password);
  chkSSHSavePassword_ = Named(new QCheckBox("Save Password"), "chkSSHSavePassword");
  TFormGrid sshGrid(tsSSH_);
  sshGrid.Add(chkUseSSH_);
  sshGrid.Add("SSH Host Address", edSSHHost_);
  sshGrid.Add("SSH Port", seSSHPort_);
  sshGrid.Add("User name", edSSHUserName_);
  sshGrid.Add("Password", edSSHPassword_);
  sshGrid.Add(chkSSHSavePassword_);
  sshGrid.End();

  auto* cbbRecentDatabases = Named(new QComboBox, "cbbRecentDatabases");
  auto* recent = new QHBoxLayout;
  auto* recentLabel = new QLabel("Recent Databases");
  recentLabel->setBuddy(cbbRecentDatabases);
  recent->addWidget(recentLabel);
  recent->addWidget(cbbRecentDatabases, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Named(new QLabel("Not Connected"), "lblConnect"), 1);
  buttons->addWidget(Named(new QPushButton("Connect"), "btnConnect"));
  buttons->addWidget(Named(new QPushButton("Help"), "btnHelp"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(recent);
  layout->addWidget(pgc1_, 1);
  layout->addLayout(buttons);

  connect(chkUseSSH_, &QCheckBox::toggled, this, Guarded([this] { UseSSHChanged(); }));
  // Databases are listed only when the box drops down, by DropDownDatabases acting on this form's
  // combo box.
  cbbDatabase_->OnDropDown = [this] { Guarded([this] { DropDownDatabases(*cbbDatabase_); })(); };
  // Sets the first enabled state of the SSH fields. toggled fires only on a change, and the box
  // starts unchecked, so nothing else would grey them.
  UseSSHChanged();
  // Called last, once every control and connection above is in place.
  InitForm();
}

TMysqlDBLogonOption& TMysqlLogonForm::MysqlOptions() const {
  // A form bound to another kind of option throws here, with the real class name in the message.
  auto* options = dynamic_cast<TMysqlDBLogonOption*>(&Options());
  if (!options) {
    throw std::runtime_error("Cast Error: TDBLogonOption to TMysqlDBLogonOption, Real type: " +
                             std::string(Options().ClassName()));
  }
  return *options;
}

void TMysqlLogonForm::UseSSHChanged() {
  const bool useSSH = chkUseSSH_->isChecked();
  // Each pointer is cast to QWidget* so the braced list has a single element type, as
  // initializer_list deduction requires.
  for (QWidget* control : {static_cast<QWidget*>(edSSHHost_), static_cast<QWidget*>(seSSHPort_),
                           static_cast<QWidget*>(edSSHUserName_), static_cast<QWidget*>(edSSHPassword_)}) {
    control->setEnabled(useSSH);
  }
}

void TMysqlLogonForm::ConnectionChanged() {
  // The defaults below are applied only when BindRecentDatabases returns false; otherwise the
  // controls keep whatever it set.
  if (!BindRecentDatabases()) {
    edUsername_->setText("root");
    edPassword_->clear();
    edServer_->setText("localhost");
    cbbDatabase_->setCurrentText("");
    edPort_->setText("3306");
    chkUseUnicode_->setChecked(true);
  }
}

void TMysqlLogonForm::DoConnect() {
  // The base class connects first. Everything after it runs only for an open connection that has
  // no database named.
  TDBLogonForm::DoConnect();
  data::TConnection& connection = Connection();
  if (!connection.Connected() || !connection.Database.empty()) return;
  const std::string database =
      FirstUserDatabase(ListDatabases(*TDBObjectFactory::NewDBDictionary(connection)));
  // An empty result leaves the connection as it is, with no database.
  if (database.empty()) return;
  // Reconnected rather than switched with USE, so that every later session
  // of this connection starts in the same database.
  connection.Close();
  // Database is set while the connection is closed, so Open uses it. The options and the combo box
  // then get the same name, so a later ControlsToOptions keeps it.
  connection.Database = database;
  connection.Open();
  MysqlOptions().Database = database;
  cbbDatabase_->setCurrentText(QString::fromStdString(database));
}

bool TMysqlLogonForm::RequireSSHText(QLineEdit& edit, const char* message) {
  // Text is trimmed first, so a field holding only spaces counts as empty.
  if (!edit.text().trimmed().isEmpty()) return true;
  // The SSH tab is brought to the front before Refuse, so the refused field is visible when it
  // gets focus.
  pgc1_->setCurrentWidget(tsSSH_);
  Refuse(message, edit);
  return false;
}

bool TMysqlLogonForm::ValidateInput() {
  if (!chkUseSSH_->isChecked()) return true;
  // The && chain stops at the first empty field, so only one message is shown per attempt: host,
  // then user name, then password.
  return RequireSSHText(*edSSHHost_, "Please input SSH Host Address.") &&
         RequireSSHText(*edSSHUserName_, "Please input SSH Username.") &&
         RequireSSHText(*edSSHPassword_, "Please input SSH Password.");
}

void TMysqlLogonForm::OptionsToControls() {
  const TMysqlDBLogonOption& options = MysqlOptions();
  edUsername_->setText(QString::fromStdString(options.Username));
  edPassword_->setText(QString::fromStdString(options.Password));
  chkSavePassword_->setChecked(options.SavePassword);
  edServer_->setText(QString::fromStdString(options.Server));
  cbbDatabase_->setCurrentText(QString::fromStdString(options.Database));
  edPort_->setText(QString::fromStdString(options.Port));
  // UseUnicode is stored as text; ControlsToOptions writes "True" or "False", which is read back
  // through FlagTextToBool.
  chkUseUnicode_->setChecked(FlagTextToBool(options.UseUnicode));
  chkUseSSH_->setChecked(options.UseSSH);
  edSSHHost_->setText(QString::fromStdString(options.SSHOption.SSHHost));
  seSSHPort_->setValue(options.SSHOption.SSHPort);
  edSSHUserName_->setText(QString::fromStdString(options.SSHOption.SSHUserName));
  edSSHPassword_->setText(QString::fromStdString(options.SSHOption.SSHPassword));
  chkSSHSavePassword_->setChecked(options.SSHOption.SSHSavePassword);
  // Called explicitly because setChecked with the box's current value emits no toggled signal, so
  // the SSH fields could otherwise keep a stale enabled state.
  UseSSHChanged();
}

void TMysqlLogonForm::ControlsToOptions() {
  TMysqlDBLogonOption& options = MysqlOptions();
  options.Username = edUsername_->text().toStdString();
  options.Password = edPassword_->text().toStdString();
  options.SavePassword = chkSavePassword_->isChecked();
  options.Server = edServer_->text().toStdString();
  options.Database = cbbDatabase_->currentText().toStdString();
  options.Port = edPort_->text().toStdString();
  options.UseUnicode = chkUseUnicode_->isChecked() ? "True" : "False";
  options.UseSSH = chkUseSSH_->isChecked();
  options.SSHOption.SSHHost = edSSHHost_->text().toStdString();
  // The spin box limits this value to 0..65535.
  options.SSHOption.SSHPort = seSSHPort_->value();
  options.SSHOption.SSHUserName = edSSHUserName_->text().toStdString();
  options.SSHOption.SSHPassword = edSSHPassword_->text().toStdString();
  options.SSHOption.SSHSavePassword = chkSSHSavePassword_->isChecked();
}

// For this form, the dictionary's schema names are the database list offered in the combo box and
// used by DoConnect.
TStringList TMysqlLogonForm::ListDatabases(TDBDictionary& dictionary) { return dictionary.GetSchemaNames(); }

}  // namespace larkspan

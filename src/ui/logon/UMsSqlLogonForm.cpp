/*
 * SQL Server logon form. The constructor builds and names the controls that TDBLogonForm looks up,
 * lays them out in a grid of labels and controls, and wires the authentication choice and the
 * database drop-down before calling InitForm. The authentication choice enables or greys out the
 * credential fields. Options are copied to and from a TMsSqlDBLogonOption, and databases are
 * listed through a TUniDBDictionary; both casts throw when the object is of another type.
 */
#include "ui/logon/UMsSqlLogonForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "db/UDBLogon.h"
#include "db/UUniDBDictionary.h"
#include "db/mssql/UMsSqlDBLogonOption.h"
#include "ui/logon/UDatabaseComboBox.h"
#include "ui/services/UExceptionGuard.h"

namespace larkspan {
namespace {

constexpr const char* kWindowsAuthentication = "Windows Authentication";
constexpr const char* kServerAuthentication = "SQL Server Authentication";

// Sets the object name that the base form's lookups search by, and returns the control so it can
// be stored in the member.
template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(name);
  return control;
}

QLabel* Caption(const char* text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TMsSqlLogonForm::TMsSqlLogonForm(QWidget* parent) : TDBLogonForm(parent) {
  setObjectName("MsSqlLogonForm");
  edServer_ = Named(new QLineEdit("127.0.0.1"), "edServer");
  edtPort_ = Named(new QLineEdit, "edtPort");
  // The validator is parented to the edit, so it is destroyed with it; it accepts only values from
  // 0 to 65535.
  edtPort_->setValidator(new QIntValidator(0, 65535, edtPort_));
  cbbAuthentication_ = Named(new QComboBox, "cbbAuthentication");
  cbbAuthentication_->addItems({kWindowsAuthentication, kServerAuthentication});
  edUsername_ = Named(new QLineEdit, "edUsername");
  edPassword_ = Named(new QLineEdit, "edPassword");
  edPassword_->setEchoMode(QLineEdit::Password);
  chkSavePassword_ = Named(new QCheckBox("Save Password"), "chkSavePassword");
  cbbDatabase_ = Named(new TDatabaseComboBox, "cbbDatabase");
  // "master" is the only entry until the server's databases are listed.
  cbbDatabase_->addItem("master");
  auto* cbbRecentDatabases = Named(new QComboBox, "cbbRecentDatabases");
  auto* lblConnect = Named(new QLabel("Not Connected"), "lblConnect");
  auto* btnConnect = Named(new QPushButton("Connect"), "btnConnect");
  auto* btnHelp = Named(new QPushButton("Help"), "btnHelp");

  auto* grid = new QGridLayout;
  int row = 0;
  // Each call fills one grid row, with the label in column 0 and the control in column 1, then
  // moves to the next row.
  const auto addRow = [&](QLabel* label, QWidget* control) {
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row++, 1);
  };
  addRow(Caption("Recent Databases", cbbRecentDatabases), cbbRecentDatabases);
  addRow(Caption("Server", edServer_), edServer_);
  addRow(Caption("Port", edtPort_), edtPort_);
  addRow(Caption("Authentication", cbbAuthentication_), cbbAuthentication_);
  addRow(Caption("Username", edUsername_), edUsername_);
  addRow(Caption("Password", edPassword_), edPassword_);
  // The checkbox takes a row of its own under the password, with no caption.
  grid->addWidget(chkSavePassword_, row++, 1);
  addRow(Caption("Database", cbbDatabase_), cbbDatabase_);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblConnect, 1);
  buttons->addWidget(btnConnect);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(cbbAuthentication_, &QComboBox::currentIndexChanged, this, Guarded([this] { AuthenticationChanged(); }));
  // Wrapped in Guarded and called at once, because OnDropDown must not throw.
  cbbDatabase_->OnDropDown = [this] { Guarded([this] { DropDownDatabases(*cbbDatabase_); })(); };
  // Sets the credential fields for the initial choice, Windows Authentication, before any options
  // are loaded.
  AuthenticationChanged();
  // InitForm comes last, once every named control exists.
  InitForm();
}

TMsSqlDBLogonOption& TMsSqlLogonForm::MsSqlOptions() const {
  auto* options = dynamic_cast<TMsSqlDBLogonOption*>(&Options());
  if (!options) {
    throw std::runtime_error("Cast Error: TDBLogonOption to TMsSqlDBLogonOption, Real type: " +
                             std::string(Options().ClassName()));
  }
  return *options;
}

void TMsSqlLogonForm::AuthenticationChanged() {
  // Any text other than the server-authentication entry counts as Windows authentication.
  const bool server = cbbAuthentication_->currentText() == kServerAuthentication;
  for (QWidget* control : {static_cast<QWidget*>(edUsername_), static_cast<QWidget*>(edPassword_),
                           static_cast<QWidget*>(chkSavePassword_)}) {
    control->setEnabled(server);
  }
  for (QLineEdit* edit : {edUsername_, edPassword_}) {
    QPalette palette = edit->palette();
    // Disabled credential edits get the button colour as background, so they look greyed out;
    // enabled ones get the form's base colour back.
    palette.setColor(QPalette::Base, server ? this->palette().color(QPalette::Base)
                                            : this->palette().color(QPalette::Button));
    edit->setPalette(palette);
  }
}

void TMsSqlLogonForm::ConnectionChanged() {
  if (!BindRecentDatabases()) edServer_->setText("localhost");
  AuthenticationChanged();
}

bool TMsSqlLogonForm::ValidateInput() {
  if (edServer_->text().isEmpty()) {
    Refuse("Please input Server.", *edServer_);
    return false;
  }
  return true;
}

void TMsSqlLogonForm::OptionsToControls() {
  const TMsSqlDBLogonOption& options = MsSqlOptions();
  edUsername_->setText(QString::fromStdString(options.Username));
  edPassword_->setText(QString::fromStdString(options.Password));
  chkSavePassword_->setChecked(options.SavePassword);
  edServer_->setText(QString::fromStdString(options.Server));
  // 1433 is passed as the default port to PortOrDefault.
  edtPort_->setText(QString::number(PortOrDefault(options.Port, 1433)));
  cbbDatabase_->setCurrentText(QString::fromStdString(options.Database));
  const int authentication = cbbAuthentication_->findText(QString::fromStdString(options.Authentication));
  if (authentication >= 0) cbbAuthentication_->setCurrentIndex(authentication);
  // Called even when the index stays the same, because only a change of index fires the handler.
  AuthenticationChanged();
}

void TMsSqlLogonForm::ControlsToOptions() {
  TMsSqlDBLogonOption& options = MsSqlOptions();
  options.Username = edUsername_->text().toStdString();
  options.Password = edPassword_->text().toStdString();
  options.SavePassword = chkSavePassword_->isChecked();
  options.Server = edServer_->text().toStdString();
  options.Port = edtPort_->text().toStdString();
  // The database is whatever text is in the editable box, whether typed or picked.
  options.Database = cbbDatabase_->currentText().toStdString();
  options.Authentication = cbbAuthentication_->currentText().toStdString();
}

TStringList TMsSqlLogonForm::ListDatabases(TDBDictionary& dictionary) {
  auto* catalog = dynamic_cast<TUniDBDictionary*>(&dictionary);
  if (!catalog) {
    throw std::runtime_error("Cast Error: TDBDictionary to TUniDBDictionary, Real type: " +
                             std::string(dictionary.ClassName()));
  }
  return catalog->GetDatabaseNames();
}

}  // namespace larkspan

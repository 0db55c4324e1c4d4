#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "common/TempFolder.h"
#include "common/TestConnections.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/data/Query.h"
#include "support/TestServers.h"
#include "ui/app/UWindowModeHooks.h"
#include "ui/framework/UControlLookup.h"
#include "ui/logon/LogonInput.h"
#include "ui/logon/UDBLogonForm.h"
#include "ui/logon/ULogonClassInit.h"
#include "ui/logon/UMsSqlLogonForm.h"
#include "ui/logon/UMysqlLogonForm.h"
#include "ui/logon/UVestmarLogonForm.h"
#include "ui/services/UUIServices.h"

using namespace larkspan;
using testsupport::TestMariaDb;
using testsupport::TestMsSqlStandIn;
using testsupport::TestSshd;
using TKind = TScriptedMessageService::TKind;
using namespace larkspan::test::logon;

// Records the pages the desktop would open, in place of the browser.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Each file URL handed to the desktop, in the order it was opened.
  QList<QUrl> Opened;
public slots:
  // The slot name must match the "open" string given to setUrlHandler, which invokes it by name
  // with the URL.
  void open(const QUrl& url) { Opened.append(url); }
};

// The source and target sides of the program, published as the
// application publishes them.
struct TSides {
  // Constructing a TSides publishes both factories as the global pair; the destructor first clears
  // that pair and then disconnects both logons, so no test leaves a connection open.
  TDBObjectFactory Source{"MsSql"};
  TDBObjectFactory Target{"Mysql"};
  TSides() { TDBGlobalStore::Set(&Source, &Target); }
  ~TSides() {
    TDBGlobalStore::Set(nullptr, nullptr);
    Source.GetDBLogon().Disconnect();
    Target.GetDBLogon().Disconnect();
  }
};

class LogonDialogTest : public QObject {
  Q_OBJECT

  // The recent-databases list and the known SSH keys start empty.
  test::TempFolder userFolders_;
  // Recreated in init for each test, so every test reads only the messages it caused.
  std::unique_ptr<TScriptedUIServices> services_;
  // Catches an exception escaping a window handler and reports it through ShowError, where tests
  // read it back as an error.
  std::unique_ptr<TWindowModeHooks> hooks_;
  TUrlRecorder browser_;

  TScriptedMessageService& Messages() { return services_->Messages; }
  // Joins every error text, one per line, for use as a QVERIFY2 failure message.
  std::string ErrorsShown() {
    std::string text;
    for (const std::string& error : Messages().Texts(TKind::Error)) text += error + "\n";
    return text;
  }

  static QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
  }
  // Opening the popup triggers whatever the box does on drop-down, such as listing databases;
  // closing it right away keeps the test from waiting on user input.
  static void DropDown(QComboBox& box) {
    box.showPopup();
    box.hidePopup();
  }
  // Waits for the window to be exposed and flushes pending events so the grab holds painted
  // content; the old file is removed first, so a leftover image cannot pass the checks.
  static void SaveScreenshot(QWidget& widget, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    QDir().mkpath(LARKSPAN_SCREENSHOT_DIR);
    const QString path = QDir(LARKSPAN_SCREENSHOT_DIR).filePath(name + ".png");
    QFile::remove(path);
    QVERIFY(widget.grab().save(path));
    QVERIFY(!QImage(path).isNull());
  }

private slots:
  void initTestCase() {
    // These must be set before any settings are read, so recent logons and known SSH keys land in
    // the temporary folder instead of the user's own.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(userFolders_.File("config")));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(userFolders_.File("data")));
    RegisterMsSqlDBClasses();
    RegisterMysqlDBClasses();
    RegisterLogonFormClasses();
    // "file" URLs go to browser_.open instead of a real browser; cleanupTestCase removes the
    // handler.
    QDesktopServices::setUrlHandler("file", &browser_, "open");
  }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
  void init() {
    services_ = std::make_unique<TScriptedUIServices>();
    // The handler calls TUIServices::Messages() when it runs, so it reaches the services created
    // just above.
    hooks_ = std::make_unique<TWindowModeHooks>(
        [](const std::exception& e) { TUIServices::Messages().ShowError(e.what()); });
  }
  void cleanup() {
    // Hooks go first because their handler calls into the message service that is reset next.
    hooks_.reset();
    services_.reset();
  }

  // Runs first, before any logon was saved.
  void firstStartShowsDefaults() {
    // Reads defaults only, so it passes only while nothing has been saved to the temporary config
    // yet.
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    const TDBLogonForm& mssql = dialog.SourceForm();
    QCOMPARE(Control<QLineEdit>(mssql, "edServer").text(), QString("localhost"));
    QCOMPARE(Control<QComboBox>(mssql, "cbbAuthentication").currentText(), QString("Windows Authentication"));
    QVERIFY(!Control<QLineEdit>(mssql, "edUsername").isEnabled());
    QVERIFY(!Control<QLineEdit>(mssql, "edPassword").isEnabled());
    QVERIFY(!Control<QCheckBox>(mssql, "chkSavePassword").isEnabled());
    // Switching to SQL Server authentication enables the username and password fields.
    Control<QComboBox>(mssql, "cbbAuthentication").setCurrentText("SQL Server Authentication");
    QVERIFY(Control<QLineEdit>(mssql, "edUsername").isEnabled());
    QVERIFY(Control<QLineEdit>(mssql, "edPassword").isEnabled());

    const TDBLogonForm& mysql = dialog.TargetForm();
    QCOMPARE(Control<QLineEdit>(mysql, "edUsername").text(), QString("root"));
    QCOMPARE(Control<QLineEdit>(mysql, "edPassword").text(), QString());
    QCOMPARE(Control<QLineEdit>(mysql, "edServer").text(), QString("localhost"));
    QCOMPARE(Control<QLineEdit>(mysql, "edPort").text(), QString("3306"));
    QVERIFY(Control<QCheckBox>(mysql, "chkUseUnicode").isChecked());
    QVERIFY(!Control<QLineEdit>(mysql, "edSSHHost").isEnabled());
    Control<QCheckBox>(mysql, "chkUseSSH").setChecked(true);
    QVERIFY(Control<QLineEdit>(mysql, "edSSHHost").isEnabled());

    const QTabWidget& tabs = Control<QTabWidget>(dialog, "pgcDB");
    QCOMPARE(dialog.windowTitle(), QString("Larkspan Logon"));
    QCOMPARE(tabs.tabText(0), QString("SQL Server (Source)"));
    QCOMPARE(tabs.tabText(1), QString("MySQL (Target)"));
    QCOMPARE(Status(mssql), QString("Not Connected."));
  }

  // Each row gives the side to use, the control left invalid and the one message expected.
  void invalidInputIsRefused_data() {
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("server") << true << "edServer" << "Please input Server.";
    QTest::newRow("ssh host") << false << "edSSHHost" << "Please input SSH Host Address.";
    QTest::newRow("ssh user") << false << "edSSHUserName" << "Please input SSH Username.";
    QTest::newRow("ssh password") << false << "edSSHPassword" << "Please input SSH Password.";
  }
  void invalidInputIsRefused() {
    QFETCH(bool, source);
    QFETCH(QString, control);
    QFETCH(QString, message);
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    const TDBLogonForm& form = source ? dialog.SourceForm() : dialog.TargetForm();
    // On the target, SSH is filled first and the host set to spaces, which count as blank after
    // trimming. For the other rows the host gets a real value, so the field under test is the only
    // one left invalid: an empty password or a single-space username.
    if (!source) {
      FillSSH(form, "secret");
      Control<QLineEdit>(form, "edSSHHost").setText("   ");  // blank after trimming
      if (control != "edSSHHost") SetText(form, "edSSHHost", "127.0.0.1");
      if (control == "edSSHPassword") SetText(form, control.toUtf8().constData(), "");
      if (control == "edSSHUserName") SetText(form, control.toUtf8().constData(), " ");
    } else {
      SetText(form, "edServer", "");
    }
    // Refused input shows exactly one plain message and no error, leaves the status at "Not
    // Connected." and, on the target, brings the SSH tab forward.
    Click(form, "btnConnect");
    QCOMPARE(Messages().Texts(TKind::Message), std::vector<std::string>{message.toStdString()});
    QVERIFY(Messages().Texts(TKind::Error).empty());
    QCOMPARE(Status(form), QString("Not Connected."));
    if (!source) QCOMPARE(Control<QTabWidget>(form, "pgc1").currentWidget()->objectName(), QString("tsSSH"));
  }

  void wrongPasswordKeepsTheDialogOpen_data() {
    QTest::addColumn<bool>("source");
    QTest::newRow("SQL Server") << true;
    QTest::newRow("MySQL") << false;
  }
  void wrongPasswordKeepsTheDialogOpen() {
    QFETCH(bool, source);
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    const TDBLogonForm& form = source ? dialog.SourceForm() : dialog.TargetForm();
    // The password is kept so the error text can be checked for it below.
    const std::string wrong = "wrong-password";
    if (source) {
      FillMsSql(form, wrong);
    } else {
      FillMysql(form, TestMariaDb::Shared().User(), wrong, TestMariaDb::Shared().Database());
    }
    Click(form, "btnConnect");
    QCOMPARE(Status(form), QString("Cannot Connect."));
    // A failed logon paints the status label red, 255,0,0.
    QCOMPARE(Control<QLabel>(form, "lblConnect").palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const auto errors = Messages().Texts(TKind::Error);
    QCOMPARE(errors.size(), std::size_t{1});
    QVERIFY2(!errors[0].empty(), "the server's message is shown");
    // The server error must not repeat the typed password.
    QVERIFY2(errors[0].find(wrong) == std::string::npos, errors[0].c_str());
    // The options keep what was typed; nothing was saved.
    QCOMPARE(form.Options().Password, wrong);
    // The recent-names check applies only to the MySQL target; the source side skips it.
    QVERIFY(form.Options().GetRecentNames().Empty() || source);

    // The dialog's own connect button with the source not connected keeps the dialog open, asks
    // for the source logon and switches to tab 0.
    Click(dialog, "btConnect");
    QVERIFY(dialog.isVisible());
    QCOMPARE(Messages().Texts(TKind::Message).back(), std::string("Please log on to source SQL Server"));
    QCOMPARE(Control<QTabWidget>(dialog, "pgcDB").currentIndex(), 0);
  }

  void logOnToBothSides() {
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    const TDBLogonForm& mssql = dialog.SourceForm();
    const TDBLogonForm& mysql = dialog.TargetForm();
    // An empty database name makes the target pick the first database that is not a system one.
    FillMysql(mysql, TestMariaDb::Shared().User(), TestMariaDb::Shared().Password(), "");
    Click(mysql, "btnConnect");
    QVERIFY2(Messages().Texts(TKind::Error).empty(), ErrorsShown().c_str());
    QCOMPARE(Status(mysql), QString("Connected."));
    QCOMPARE(Control<QLabel>(mysql, "lblConnect").palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // No database given: the first one that is not a system database.
    data::TConnection& target = sides.Target.GetConnection();
    const QString chosen = Control<QComboBox>(mysql, "cbbDatabase").currentText();
    QCOMPARE(chosen.toStdString(), target.Database);
    QVERIFY(!chosen.isEmpty());
    for (const char* system : {"information_schema", "performance_schema", "mysql"}) QVERIFY(chosen != system);
    data::TQuery current(target);
    current.SetSQL("select database()");
    current.Open();
    // The open session's own database() confirms that the chosen name is the one in use.
    QCOMPARE(current.Field(0).AsString(), target.Database);

    bool executed = false;
    // Execute runs a modal loop, so this zero-delay timer drives the dialog from inside it. A
    // failing QCOMPARE returns from the lambda early; the closer then rejects the still-visible
    // dialog, so Execute returns instead of waiting forever.
    QTimer::singleShot(0, &dialog, [&] {
      // A failed check below must not leave the modal dialog waiting.
      const std::unique_ptr<TVestmarLogonForm, void (*)(TVestmarLogonForm*)> closer(
          &dialog, [](TVestmarLogonForm* shown) {
            if (shown->isVisible()) shown->reject();
          });
      Click(dialog, "btConnect");
      QCOMPARE(Messages().Texts(TKind::Message), std::vector<std::string>{"Please log on to source SQL Server"});
      QCOMPARE(Control<QTabWidget>(dialog, "pgcDB").currentIndex(), 0);
      FillMsSql(mssql, TestMsSqlStandIn::Shared().Password());
      Click(mssql, "btnConnect");
      QCOMPARE(Status(mssql), QString("Connected."));
      Click(dialog, "btConnect");
      QVERIFY(!dialog.isVisible());
    });
    // Execute returns true only after the dialog's connect button accepted it with both sides
    // logged on.
    executed = dialog.Execute();
    QVERIFY(executed);
    QVERIFY(sides.Source.GetDBLogon().IsConnected());
    QCOMPARE(sides.Source.GetConnection().Database, test::MsSqlTestDatabase());

    // Both were saved under their connection names, as the latest of their role.
    const std::string mysqlName = "larkspan@127.0.0.1:" + std::to_string(TestMariaDb::Shared().Port()) + ":" +
                                  target.Database;
    QVERIFY(sides.Target.GetDBLogon().GetLogonOption().GetRecentNames().IndexOf(mysqlName) >= 0);
    QCOMPARE(sides.Target.GetDBLogon().GetLogonOption().GetLastName("Dest"), mysqlName);
    QCOMPARE(sides.Source.GetDBLogon().GetLogonOption().GetLastName("Source"),
             "sa@127.0.0.1:" + std::to_string(TestMsSqlStandIn::Shared().Port()) + ":" + test::MsSqlTestDatabase());
  }

  // After logOnToBothSides: a new dialog over new logon objects.
  void recentDatabasesSurviveANewDialog() {
    // Reads the logons saved by logOnToBothSides from the temporary config, through new logon
    // objects.
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    const TDBLogonForm& mysql = dialog.TargetForm();
    const QString port = QString::number(TestMariaDb::Shared().Port());
    QVERIFY(Control<QComboBox>(mysql, "cbbRecentDatabases").currentText().startsWith("larkspan@127.0.0.1:" + port));
    QCOMPARE(Control<QLineEdit>(mysql, "edServer").text(), QString("127.0.0.1"));
    QCOMPARE(Control<QLineEdit>(mysql, "edPort").text(), port);
    QCOMPARE(Control<QLineEdit>(mysql, "edUsername").text(), QString("larkspan"));
    // The password was not saved, because chkSavePassword was left unchecked in the earlier test.
    QCOMPARE(Control<QLineEdit>(mysql, "edPassword").text(), QString());  // not saved
    const TDBLogonForm& mssql = dialog.SourceForm();
    QCOMPARE(Control<QComboBox>(mssql, "cbbAuthentication").currentText(), QString("SQL Server Authentication"));
    QCOMPARE(Control<QComboBox>(mssql, "cbbDatabase").currentText(),
             QString::fromStdString(test::MsSqlTestDatabase()));
    // The SQL Server form names its port field edtPort, while the MySQL form uses edPort.
    QCOMPARE(Control<QLineEdit>(mssql, "edtPort").text(), QString::number(TestMsSqlStandIn::Shared().Port()));

    // Saving the password keeps it for the next dialog.
    SetText(mysql, "edPassword", TestMariaDb::Shared().Password());
    Control<QCheckBox>(mysql, "chkSavePassword").setChecked(true);
    Click(mysql, "btnConnect");
    QCOMPARE(Status(mysql), QString("Connected."));
    // New logon objects and a new dialog read the password back from the saved settings.
    TSides later;
    TVestmarLogonForm next(later.Source, later.Target);
    QCOMPARE(Control<QLineEdit>(next.TargetForm(), "edPassword").text().toStdString(),
             TestMariaDb::Shared().Password());
  }

  void databaseDropDownListsTheServersDatabases() {
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    auto& mssqlBox = Control<QComboBox>(dialog.SourceForm(), "cbbDatabase");
    FillMsSql(dialog.SourceForm(), TestMsSqlStandIn::Shared().Password());
    DropDown(mssqlBox);
    QVERIFY2(Messages().Texts(TKind::Error).empty(), ErrorsShown().c_str());
    QVERIFY(Items(mssqlBox).contains("master"));
    QVERIFY(Items(mssqlBox).contains(QString::fromStdString(test::MsSqlTestDatabase())));
    QCOMPARE(mssqlBox.currentText(), QString::fromStdString(test::MsSqlTestDatabase()));  // kept
    // Listing databases does not leave the source logon connected.
    QVERIFY(!sides.Source.GetDBLogon().IsConnected());

    const TDBLogonForm& mysql = dialog.TargetForm();
    auto& mysqlBox = Control<QComboBox>(mysql, "cbbDatabase");
    FillMysql(mysql, TestMariaDb::Shared().User(), TestMariaDb::Shared().Password(), "no_such_database");
    auto admin = test::OpenMysql();
    const std::string added = TestMariaDb::Shared().Database() + "_dropdown";
    // Dropped first, so a database left over from an earlier run cannot make the first listing
    // contain it.
    admin->ExecSQL("drop database if exists " + added);
    DropDown(mysqlBox);
    QVERIFY(Items(mysqlBox).contains("information_schema"));
    QVERIFY(Items(mysqlBox).contains(QString::fromStdString(TestMariaDb::Shared().Database())));
    // "no_such_database" is not on the server, so the box falls back to index 0.
    QCOMPARE(mysqlBox.currentIndex(), 0);  // the typed name is not on the server

    // Opened again with the same text: not listed again.
    admin->ExecSQL("create database " + added);
    // The text is unchanged since the last listing, so the server is not asked again and the new
    // database is missing.
    DropDown(mysqlBox);
    QVERIFY(!Items(mysqlBox).contains(QString::fromStdString(added)));
    // Another text: listed anew.
    mysqlBox.setCurrentText(QString::fromStdString(added));
    // A different text makes the box list again, now with the new database, and keeps the typed
    // text as current.
    DropDown(mysqlBox);
    QVERIFY(Items(mysqlBox).contains(QString::fromStdString(added)));
    QCOMPARE(mysqlBox.currentText(), QString::fromStdString(added));
    admin->ExecSQL("drop database " + added);

    // A refused logon shows the error and leaves the list as it was.
    const QStringList before = Items(mysqlBox);
    SetText(mysql, "edPassword", "wrong-password");
    mysqlBox.setCurrentText("other");
    // A wrong password makes the listing fail with one error, and the item list stays as it was.
    DropDown(mysqlBox);
    QCOMPARE(Messages().Texts(TKind::Error).size(), std::size_t{1});
    QCOMPARE(Items(mysqlBox), before);
  }

  // A MySQL account without a password is accepted by the dialog and by the
  // check every other dialog of logon settings uses.
  void mysqlAccountWithoutPassword() {
    auto& server = TestMariaDb::Shared();
    data::TConnection root("MySQL");
    root.Server = server.Host();
    root.Port = server.Port();
    root.Username = server.RootUser();
    root.Password = server.RootPassword();
    root.Open();
    const std::string user = "larkspan_nopw";
    // The account is made for all three host patterns, so the server finds it whichever host it
    // matches the client to. Dropping first lets the test run again after an earlier run stopped
    // before the cleanup below.
    for (const char* host : {"%", "localhost", "127.0.0.1"}) {
      root.ExecSQL("drop user if exists '" + user + "'@'" + host + "'");
      root.ExecSQL("create user '" + user + "'@'" + host + "'");
      root.ExecSQL("grant all on " + server.Database() + ".* to '" + user + "'@'" + host + "'");
    }

    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    const TDBLogonForm& mysql = dialog.TargetForm();
    FillMysql(mysql, user, "", server.Database());
    Click(mysql, "btnConnect");
    QVERIFY2(Messages().Texts(TKind::Error).empty(), ErrorsShown().c_str());
    QCOMPARE(Status(mysql), QString("Connected."));
    TDBLogonOption& options = mysql.Options();
    // Validate is the shared settings check; ErrorMessage becomes the failure text if it refuses.
    QVERIFY2(options.Validate(), options.ErrorMessage.c_str());
    // Reached only when every check above passed, as a failing check returns from the test first.
    for (const char* host : {"%", "localhost", "127.0.0.1"}) {
      root.ExecSQL("drop user '" + user + "'@'" + host + "'");
    }
  }

  void mysqlThroughTheSSHTunnel() {
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    const TDBLogonForm& mysql = dialog.TargetForm();
    FillMysql(mysql, TestMariaDb::Shared().User(), TestMariaDb::Shared().Password(), TestMariaDb::Shared().Database());
    // Not used while tunnelling: the SSH host is reached at the database port.
    SetText(mysql, "edServer", "database.invalid");
    FillSSH(mysql, TestSshd::Shared().Password());
    // One scripted "yes" answers the unknown-host-key question.
    Messages().ConfirmAnswers = {true};
    Click(mysql, "btnConnect");
    QVERIFY2(Messages().Texts(TKind::Error).empty(), ErrorsShown().c_str());
    const auto questions = Messages().Texts(TKind::Confirmation);
    QCOMPARE(questions.size(), std::size_t{1});
    QVERIFY(questions[0].starts_with("The authenticity of server can not be verified."));
    QCOMPARE(Status(mysql), QString("Connected."));
    TDBLogon& logon = sides.Target.GetDBLogon();
    QVERIFY(logon.GetSSHConnection().Active());
    QCOMPARE(logon.GetConnection().Server, std::string("127.0.0.1"));
    QCOMPARE(logon.GetConnection().Port, logon.GetSSHConnection().LocalPort);
    QVERIFY(logon.GetSSHConnection().ForwardedConnectionCount() > 0);
    // The saved name adds "SSH " and uses the MariaDB port, not the local tunnel port.
    const std::string name = "SSH larkspan@127.0.0.1:" + std::to_string(TestMariaDb::Shared().Port()) + ":" +
                             TestMariaDb::Shared().Database();
    QCOMPARE(logon.GetLogonOption().GetLastName("Dest"), name);
    // The tunnelled logon is remembered: a dead connection is reopened through it.
    QVERIFY(logon.CheckConnection());

    // The key is known now: the next connect does not ask.
    Click(mysql, "btnConnect");
    // Still one confirmation, so the second connect did not ask about the key again.
    QCOMPARE(Messages().Texts(TKind::Confirmation).size(), std::size_t{1});
    QCOMPARE(Status(mysql), QString("Connected."));

    // The database refuses the logon: the tunnel is not left listening.
    SetText(mysql, "edPassword", "wrong-password");
    // With the database refusing the logon, the status shows the failure and the tunnel is no
    // longer active.
    Click(mysql, "btnConnect");
    QCOMPARE(Status(mysql), QString("Cannot Connect."));
    QCOMPARE(Messages().Texts(TKind::Error).size(), std::size_t{1});
    QVERIFY(!logon.GetSSHConnection().Active());
  }

  // Config mode labels the button "Test Connection", shows an empty status before connecting and
  // "Successful!" after; switch mode hides both buttons.
  void useModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("notConnected");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<bool>("buttonsShown");
    QTest::newRow("config") << int(TFormUseMode::fumConfig) << "Test Connection" << "" << "Successful!" << true;
    QTest::newRow("single") << int(TFormUseMode::fumSingleLogon) << "Connect" << "Not Connected." << "Connected."
                            << true;
    QTest::newRow("multi") << int(TFormUseMode::fumMultiLogon) << "Connect" << "Not Connected." << "Connected."
                           << true;
    QTest::newRow("switch") << int(TFormUseMode::fumSwitchLogon) << "Connect" << "Not Connected." << "Connected."
                            << false;
  }
  void useModes() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, notConnected);
    QFETCH(QString, connected);
    QFETCH(bool, buttonsShown);
    TSides sides;
    // A standalone SQL Server form, outside the combined dialog, bound to the source logon.
    TMsSqlLogonForm form;
    form.SetDBLogon(sides.Source.GetDBLogon());
    form.SetFormUseMode(static_cast<TFormUseMode>(mode));
    form.show();
    QCOMPARE(Control<QPushButton>(form, "btnConnect").text(), caption);
    QCOMPARE(Control<QPushButton>(form, "btnConnect").isVisible(), buttonsShown);
    QCOMPARE(Control<QPushButton>(form, "btnHelp").isVisible(), buttonsShown);
    QCOMPARE(Status(form), notConnected);
    FillMsSql(form, TestMsSqlStandIn::Shared().Password());
    // Connect is called directly, since in switch mode the button is hidden.
    form.Connect();
    QCOMPARE(Status(form), connected);
    // Only single-logon mode closes the form, with QDialog::Accepted, after a successful connect;
    // the other modes keep it open.
    if (static_cast<TFormUseMode>(mode) == TFormUseMode::fumSingleLogon) {
      QCOMPARE(form.windowTitle(), QString("Logon - Larkspan"));
      QCOMPARE(form.result(), int(QDialog::Accepted));
      QVERIFY(!form.isVisible());
    } else {
      QVERIFY(form.isVisible());
    }
  }

  void helpOpensTheKindsPage() {
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    dialog.show();
    browser_.Opened.clear();
    // Target help is opened first, then the dialog's help with the source tab current, so the
    // pages are expected in that order: MySQL, then SQL Server.
    Click(dialog.TargetForm(), "btnHelp");
    Control<QTabWidget>(dialog, "pgcDB").setCurrentIndex(0);
    Click(dialog, "btnHelp");
    QVERIFY2(Messages().Texts(TKind::Error).empty(), ErrorsShown().c_str());
    QCOMPARE(browser_.Opened.size(), 2);
    QCOMPARE(QFileInfo(browser_.Opened[0].toLocalFile()).fileName(), QString("mysql_logon.html"));
    QCOMPARE(QFileInfo(browser_.Opened[1].toLocalFile()).fileName(), QString("mssql_logon.html"));
    for (const QUrl& url : browser_.Opened) {
      // Each page must exist on disk under help/logon.
      QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toString()));
      QVERIFY(url.toLocalFile().endsWith("/help/logon/" + QFileInfo(url.toLocalFile()).fileName()));
    }
  }

  void screenshots() {
    TSides sides;
    TVestmarLogonForm dialog(sides.Source, sides.Target);
    // A fixed size keeps the three images the same size from run to run.
    dialog.resize(480, 420);
    dialog.show();
    auto& tabs = Control<QTabWidget>(dialog, "pgcDB");
    SaveScreenshot(dialog, "logon-source-sqlserver");
    tabs.setCurrentIndex(1);
    SaveScreenshot(dialog, "logon-target-mysql");
    Control<QTabWidget>(dialog.TargetForm(), "pgc1").setCurrentIndex(1);
    SaveScreenshot(dialog, "logon-target-ssh");
    // SaveScreenshot removes any old file first, so the count of 3 shows all three images were
    // written in this run.
    QCOMPARE(QDir(LARKSPAN_SCREENSHOT_DIR).entryList({"logon-*.png"}).size(), 3);
  }
};

// Builds main() around LogonDialogTest, which runs the private slots in declaration order.
QTEST_MAIN(LogonDialogTest)
#include "LogonDialogTest.moc"

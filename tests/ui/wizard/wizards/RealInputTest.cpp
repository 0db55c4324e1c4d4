#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ui/AppTestMain.h"
#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/app/UWorkbenchClasses.h"
#include "ui/services/UUIServices.h"
#include "ui/wizard/run/USummaryDlg.h"
#include "ui/wizard/wizards/U1To1Wizard.h"
#include "ui/wizard/wizards/WizardDriver.h"

namespace larkspan::test {

// A person at the X display: pointer and keyboard events sent through the X
// server with xdotool, so that they reach the widgets the way real input
// does (window focus, popups, keyboard search) rather than as posted Qt
// events. Every step waits for what it should cause and fails by name.
class TXInput {
public:
  static constexpr int kTimeoutMs = 15000;

  static void WaitUntil(const std::function<bool()>& done, const std::string& what) {
    if (!QTest::qWaitFor(done, kTimeoutMs)) throw std::runtime_error("timed out waiting until " + what);
  }

  // Runs xdotool without blocking the event loop: the events it sends are
  // handled while it runs.
  static void Xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    WaitUntil([&] { return process.state() == QProcess::NotRunning; }, "xdotool " + arguments.join(' ').toStdString() + " ends");
    if (process.error() == QProcess::FailedToStart) throw std::runtime_error("xdotool cannot be started");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
      throw std::runtime_error("xdotool " + arguments.join(' ').toStdString() + " failed: " +
                               process.readAllStandardError().toStdString());
    }
  }

  static void ClickAt(const QPoint& global) {
    Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
  }

  // Clicks the middle of `widget` once its window is on the screen; without
  // a window manager the click is also what gives the window the focus.
  static void Click(QWidget& widget, const std::string& what) {
    WaitUntil([&] { return widget.isVisible() && widget.window()->windowHandle() &&
                           widget.window()->windowHandle()->isExposed(); },
              what + " is on the screen");
    ClickAt(widget.mapToGlobal(widget.rect().center()));
  }

  static void Type(const QString& text) { Xdotool({"type", "--delay", "30", text}); }
  static void Key(const QString& keys) { Xdotool({"key", keys}); }
};

// The Table To Table wizard driven with the pointer and the keyboard under
// Xvfb, against the stand-in and MariaDB.
class RealInputTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TVestmarSessionUIObjectFactory> registry_;
  TempFolder folder_;

  static constexpr const char* kDestTable = "wiz_typed_orders";
  // A row the source has not: gone after a Replace, kept by an Append.
  static constexpr int kStaleId = 999;

  static void ExpectOn(TConvertWizard& wizard, TWizardDlg& page, const std::string& name) {
    TXInput::WaitUntil([&] { return wizard.CurrentPage() == &page; }, "the " + name + " page is shown");
  }

  static void ClickButton(TWizardDlg& page, const char* button, const std::string& pageName) {
    QPushButton& pressed = Control<QPushButton>(page, button);
    TXInput::WaitUntil([&] { return pressed.isEnabled(); }, std::string(button) + " on " + pageName + " is enabled");
    TXInput::Click(pressed, std::string(button) + " on " + pageName);
  }

  // Opens `box`'s list with a click and clicks the item `text` in it.
  static void ChooseByClicks(QComboBox& box, const QString& text) {
    const int index = box.findText(text);
    if (index < 0) throw std::runtime_error("no item " + text.toStdString() + " in " + box.objectName().toStdString());
    TXInput::Click(box, box.objectName().toStdString());
    QAbstractItemView& list = *box.view();
    TXInput::WaitUntil([&] { return list.isVisible(); }, box.objectName().toStdString() + " shows its list");
    const QRect item = list.visualRect(box.model()->index(index, box.modelColumn()));
    TXInput::ClickAt(list.viewport()->mapToGlobal(item.center()));
    TXInput::WaitUntil([&] { return !list.isVisible() && box.currentText() == text; },
                       box.objectName().toStdString() + " shows " + text.toStdString());
  }

private slots:
  void initTestCase() {
    // Offscreen windows are out of xdotool's reach.
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    registry_ = std::make_unique<TVestmarSessionUIObjectFactory>(*TConvertGlobalStore::SessionObjectFactory());
    RegisterWorkbenchClasses(*registry_);
    const std::string loadError = LoadWizardDatabase(folder_);
    QVERIFY2(loadError.empty(), loadError.c_str());
    QVERIFY(LogOnWizardSides());
    auto mysql = OpenMysql();
    mysql->ExecSQL(std::string("drop table if exists ") + kDestTable);
    mysql->ExecSQL(std::string("create table ") + kDestTable +
                   " (id int not null primary key, name varchar(40) not null, "
                   "amount decimal(10,2) null, made datetime null)");
  }

  void tableToTableTypedAndClicked() {
    OpenMysql()->ExecSQL(std::string("insert into ") + kDestTable + " (id, name) values (" +
                         std::to_string(kStaleId) + ", 'stale')");
    TScriptedUIServices services;
    // Closing asks whether to save the new session: no.
    services.Messages.ConfirmAnswers.push_back(false);
    auto wizard = std::make_unique<T1To1Wizard>(*registry_, "TableToTable", nullptr);
    wizard->Create();
    std::string failure;
    RunWizard(*wizard, [&] {
      TWizardDlg& source = wizard->SourceDialog();
      ExpectOn(*wizard, source, "Source");
      auto& schema = Control<QComboBox>(source, "cbbSourceSchema");
      if (schema.currentText() != "dbo") throw std::runtime_error("source schema: " + schema.currentText().toStdString());
      // The table list opened with a click, the table found by typing its
      // name, taken with Return.
      auto& table = Control<QComboBox>(source, "cbbSourceTable");
      TXInput::Click(table, "the source table box");
      TXInput::WaitUntil([&] { return table.view()->isVisible(); }, "the source table list opens");
      TXInput::Type("wiz_orders");
      TXInput::Key("Return");
      TXInput::WaitUntil([&] { return !table.view()->isVisible() && table.currentText() == "wiz_orders"; },
                         "the source table is wiz_orders (shows \"" + table.currentText().toStdString() + "\")");
      ClickButton(source, "btnNext", "Source");

      TWizardDlg& target = wizard->DestDialog();
      ExpectOn(*wizard, target, "Target");
      auto& destTable = Control<QComboBox>(target, "cbbDestTable");
      TXInput::Click(*destTable.lineEdit(), "the destination table box");
      TXInput::WaitUntil([&] { return destTable.lineEdit()->hasFocus(); }, "the destination table box has the focus");
      TXInput::Key("ctrl+a");
      TXInput::Type(kDestTable);
      TXInput::WaitUntil([&] { return destTable.currentText() == kDestTable; },
                         std::string("the destination table is ") + kDestTable + " (shows \"" +
                             destTable.currentText().toStdString() + "\")");
      ChooseByClicks(Control<QComboBox>(target, "cbbLoadType"), "Replace");
      ClickButton(target, "btnNext", "Target");

      auto& summary = static_cast<TWizardDlg&>(wizard->SummaryDialog());
      ExpectOn(*wizard, summary, "Summary");
      ClickButton(summary, "btnNext", "Summary");

      TConvertDlg& run = wizard->ConvertDialog();
      ExpectOn(*wizard, run, "Convert");
      const QString written = QString("Rows written: %1, rejected: 0, skipped: 0").arg(kOrderRows);
      TXInput::WaitUntil([&] { return run.CloseButton()->isEnabled() && OutputLines(run).contains(written); },
                         "the run ends with \"" + written.toStdString() + "\"");
      TXInput::Click(*run.CloseButton(), "Close on Convert");
      TXInput::WaitUntil([&] { return wizard->CurrentPage() == nullptr; }, "the wizard closes");
    }, failure);
    QVERIFY2(failure.empty(), failure.c_str());
    QVERIFY(services.Messages.Texts(TScriptedMessageService::TKind::Message).empty());
    QVERIFY(services.Messages.Texts(TScriptedMessageService::TKind::Error).empty());
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Confirmation).size(), size_t(1));
    QCOMPARE(CountRows(kDestTable), kOrderRows);
    QCOMPARE(CountRows(std::string(kDestTable) + " where id = " + std::to_string(kStaleId)), 0);
  }
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  return larkspan::test::RunInApplication<larkspan::test::RealInputTest>(argc, argv);
}

#include "RealInputTest.moc"

/*
 * Checks the UI service layer: the helpers that turn file filters into Qt form and add default
 * extensions, the scripted service set that takes the place of the global TUIServices while it
 * lives, and the routes that exceptions take from slots, event handlers and window mode. All tests
 * run inside the TWorkbenchApplication that main builds before QTest::qExec. A test that installs
 * a handler with SetUnhandledExceptionHandler resets it to nullptr before it ends, so later tests
 * see the default routing. TErrorLines listens to the global logger for its own lifetime, so a
 * test can count error lines.
 */
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "core/UErrorDialog.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "ui/app/UWindowModeHooks.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan::test {
namespace {

using TKind = TScriptedMessageService::TKind;

// Throws from its event handler, as a faulty widget would.
class TThrowingObject : public QObject {
public:
  // Only QEvent::User throws; every other event goes on to QObject::event, so the object still
  // behaves normally for Qt's own events.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Access violation in the event handler");
    return QObject::event(event);
  }
};

// Adds its appender to the global logger on construction and removes it on destruction, so the
// logger never keeps a pointer to an appender that has died; the Error level means only error
// lines are collected.
class TErrorLines {
public:
  TErrorLines() {
    appender_.Level = TLogLevel::Error;
    TLog::GetGlobalLogger().AddAppender(&appender_);
  }
  ~TErrorLines() { TLog::GetGlobalLogger().RemoveAppender(&appender_); }
  std::size_t Count() const { return appender_.Lines.size(); }
  // True only when at least one line was collected and the last one ends with text; matching the
  // end lets a line carry a prefix before the message.
  bool Last(const std::string& text) const {
    return !appender_.Lines.empty() && appender_.Lines.back().ends_with(text);
  }

private:
  TMemoryLogAppender appender_;
};

}  // namespace

class ServicesTest : public QObject {
  Q_OBJECT
private slots:
  // "|" separates a description from its patterns, ";" between patterns becomes a space, and pairs
  // are joined with ";;", so "SQL(*.sql)|*.sql;*.txt|All|*" gives "SQL(*.sql) (*.sql *.txt);;All
  // (*)"; a description on its own gets "(*)".
  void fileFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");
    QTest::newRow("one pair") << "Import From Table Session(*.uld)|*.uld" << "Import From Table Session(*.uld) (*.uld)";
    QTest::newRow("two pairs, two patterns") << "SQL(*.sql)|*.sql;*.txt|All|*" << "SQL(*.sql) (*.sql *.txt);;All (*)";
    QTest::newRow("description only") << "Everything" << "Everything (*)";
    QTest::newRow("empty") << "" << "";
  }
  void fileFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);
    QCOMPARE(QString::fromStdString(ToQtFileFilter(filter.toStdString())), qtFilter);
  }

  // The extension is added only when the last path component has no dot: "/tmp/v1.2/sales" still
  // gets ".uld", while an empty name from a cancelled dialog stays empty.
  void defaultExtension_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("result");
    QTest::newRow("no extension") << "/tmp/sales" << "/tmp/sales.uld";
    QTest::newRow("own extension") << "/tmp/sales.bak" << "/tmp/sales.bak";
    QTest::newRow("dot in a folder only") << "/tmp/v1.2/sales" << "/tmp/v1.2/sales.uld";
    QTest::newRow("cancelled") << "" << "";
  }
  void defaultExtension() {
    QFETCH(QString, fileName);
    QFETCH(QString, result);
    QCOMPARE(QString::fromStdString(WithDefaultExtension(fileName.toStdString(), "uld")), result);
  }

  // The scripted services answer only from queued answers: once the single true is used up, a
  // second Confirm throws logic_error, as do InputBox and OpenFileName, which were never scripted;
  // a queued nullopt reads as a cancelled dialog.
  void scriptedServicesAnswerOnlyWhatWasScripted() {
    TScriptedUIServices services;
    QCOMPARE(&TUIServices::Messages(), static_cast<IMessageService*>(&services.Messages));
    services.Messages.ConfirmAnswers = {true};
    QVERIFY(TUIServices::Messages().Confirm("Accept the key?"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TUIServices::Messages().Confirm("Accept the key?"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TUIServices::Input().InputBox("Save", "Name", ""));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TUIServices::FileDialogs().OpenFileName({"Open", "", "", "", ""}));
    services.FileDialogs.Answers = {std::nullopt};
    QCOMPARE(TUIServices::FileDialogs().SaveFileName({"Save", "", "", "", ""}), std::nullopt);
    {
      // Wait cursor scopes nest by counting: two live scopes give Depth 2, and it drops back to 0
      // once both have ended.
      TWaitCursorScope outer;
      TWaitCursorScope inner;
      QCOMPARE(services.WaitCursor.Depth, 2);
    }
    QCOMPARE(services.WaitCursor.Depth, 0);
    TUIServices::Clipboard().SetText("select 1");
    QCOMPARE(services.Clipboard.Text, std::string("select 1"));
  }

  // Destroying TScriptedUIServices puts back the message service that was active before it.
  void servicesGoBackWhenTheScopeEnds() {
    IMessageService* before = &TUIServices::Messages();
    { TScriptedUIServices services; }
    QCOMPARE(&TUIServices::Messages(), before);
  }

  // Guarded catches what the slot throws, so every click shows the text as an error and logs one
  // error line: two clicks give two messages and two lines, and the window stays open.
  void slotExceptionIsReportedAndTheWindowStaysOpen() {
    TScriptedUIServices services;
    TErrorLines errors;
    QWidget window;
    auto* button = new QPushButton("Run", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, Guarded([&](bool) {
                       ++clicks;
                       throw std::runtime_error("Table 'orders' does not exist");
                     }));
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QVERIFY(window.isVisible());
    QCOMPARE(services.Messages.Texts(TKind::Error),
             (std::vector<std::string>{"Table 'orders' does not exist", "Table 'orders' does not exist"}));
    QCOMPARE(errors.Count(), std::size_t{2});
    QVERIFY(errors.Last("Table 'orders' does not exist"));
  }

  void eventHandlerExceptionStopsWhereQtDispatches() {
    TScriptedUIServices services;
    std::vector<std::string> handled;
    SetUnhandledExceptionHandler([&](const std::exception& e) { handled.push_back(e.what()); });
    TThrowingObject object;
    QEvent sent(QEvent::User);
    // sendEvent still returns true after the handler threw, and the posted copy is dispatched by
    // processEvents, so both exceptions reach the installed handler and no message box is shown.
    QVERIFY(QCoreApplication::sendEvent(&object, &sent));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    SetUnhandledExceptionHandler(nullptr);
    QCOMPARE(handled, (std::vector<std::string>{"Access violation in the event handler",
                                                "Access violation in the event handler"}));
    QVERIFY(services.Messages.Shown.empty());
  }

  // While the hooks live, unhandled exceptions go to their callback, yet ShowErrorDialog still
  // reaches the message service; once the scope ends, "after the window" is shown as an error
  // again.
  void windowModeRoutesErrorsThroughTheWindowWhileItRuns() {
    TScriptedUIServices services;
    std::vector<std::string> handled;
    {
      TWindowModeHooks hooks([&](const std::exception& e) { handled.push_back(e.what()); });
      ShowErrorDialog("Can not connect to MySQL");
      HandleUnhandledException(std::runtime_error("Table 'orders' does not exist"));
    }
    HandleUnhandledException(std::runtime_error("after the window"));
    QCOMPARE(handled, std::vector<std::string>{"Table 'orders' does not exist"});
    QCOMPARE(services.Messages.Texts(TKind::Error),
             (std::vector<std::string>{"Can not connect to MySQL", "after the window"}));
  }

  // An exception thrown by the handler itself is contained: HandleUnhandledException returns
  // normally, and the handler runs only once.
  void aFailingHandlerDoesNotThrowIntoQt() {
    int calls = 0;
    SetUnhandledExceptionHandler([&](const std::exception&) {
      ++calls;
      throw std::runtime_error("dialog failed");
    });
    bool escaped = false;
    try {
      HandleUnhandledException(std::runtime_error("first"));
    } catch (...) {
      escaped = true;
    }
    SetUnhandledExceptionHandler(nullptr);
    QCOMPARE(calls, 1);
    QVERIFY(!escaped);
  }
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  // The application object must exist before qExec, because the tests create widgets and send
  // events.
  larkspan::TWorkbenchApplication application(argc, argv);
  larkspan::test::ServicesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ServicesTest.moc"

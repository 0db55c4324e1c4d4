#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

#include "common/TempFolder.h"

namespace larkspan::test {
namespace {

// Limits that only keep a broken run from hanging the suite (the steps take
// a second); together they stay below the test's CTest timeout.
constexpr int kFinishLimitMs = 60000;
constexpr int kQueryLimitMs = 10000;

// The program as a user starts it, with its own home folder. SIGTERM is
// blocked in the child until the program has its handler in place, so the
// test can ask it to close right away: the request is handled once the
// main window runs.
class TProgram {
public:
  explicit TProgram(const QProcessEnvironment& environment, const QStringList& arguments = {}) {
    QProcessEnvironment env = environment;
    env.insert("HOME", QString::fromStdString(home_.Path()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.Path() + "/config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home_.Path() + "/data"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home_.Path()));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setChildProcessModifier([] {
      sigset_t terminate;
      sigemptyset(&terminate);
      sigaddset(&terminate, SIGTERM);
      sigprocmask(SIG_BLOCK, &terminate, nullptr);
    });
    process_.start(LARKSPAN_PROGRAM, arguments);
  }
  ~TProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  bool Started() { return process_.waitForStarted(); }
  void AskToClose() { ::kill(static_cast<pid_t>(process_.processId()), SIGTERM); }
  // True when the program ended by itself with exit code 0.
  bool FinishedCleanly() {
    return process_.waitForFinished(kFinishLimitMs) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }
  QProcess& Process() { return process_; }

private:
  TempFolder home_;
  QProcess process_;
};

QProcessEnvironment EnvironmentWith(const QString& platform, const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", platform);
  if (display.isEmpty()) {
    env.remove("DISPLAY");
  } else {
    env.insert("DISPLAY", display);
  }
  env.remove("WAYLAND_DISPLAY");
  return env;
}

// An X server of its own; the display number is the one Xvfb chose.
class TXvfb {
public:
  TXvfb() {
    process_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    if (!process_.waitForStarted()) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(kQueryLimitMs)) {
    }
    const QString number = QString::fromLatin1(process_.readLine()).trimmed();
    if (!number.isEmpty()) display_ = ":" + number;
  }
  ~TXvfb() {
    process_.terminate();
    process_.waitForFinished();
  }
  const QString& Display() const { return display_; }

private:
  QProcess process_;
  QString display_;
};

bool WindowExists(const QString& display, const QString& title) {
  QProcess xwininfo;
  xwininfo.start("xwininfo", {"-display", display, "-name", title});
  return xwininfo.waitForFinished(kQueryLimitMs) && xwininfo.exitStatus() == QProcess::NormalExit &&
         xwininfo.exitCode() == 0;
}

}  // namespace

class WorkbenchTest : public QObject {
  Q_OBJECT
private slots:
  void opensTheMainWindowOffscreen() {
    TProgram program(EnvironmentWith("offscreen", ""));
    QVERIFY(program.Started());
    program.AskToClose();
    QVERIFY(program.FinishedCleanly());
  }

  void opensTheMainWindowOnAnXServer() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty()) {
      QSKIP("Xvfb and xwininfo are needed");
    }
    TXvfb xvfb;
    QVERIFY(!xvfb.Display().isEmpty());
    TProgram program(EnvironmentWith("xcb", xvfb.Display()));
    QVERIFY(program.Started());
    QTRY_VERIFY_WITH_TIMEOUT(WindowExists(xvfb.Display(), "Larkspan"), kQueryLimitMs * 3);
    program.AskToClose();
    QVERIFY(program.FinishedCleanly());
    QVERIFY(!WindowExists(xvfb.Display(), "Larkspan"));
  }

  // Any parameter selects the unattended mode, which never needs a display;
  // without one the window mode cannot start.
  void onlyTheWindowModeNeedsADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("finishesCleanly");
    QTest::newRow("a parameter") << QStringList{"--help"} << true;
    QTest::newRow("no parameters") << QStringList{} << false;
  }
  void onlyTheWindowModeNeedsADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, finishesCleanly);
    TProgram program(EnvironmentWith("xcb", ""), arguments);
    QVERIFY(program.Started());
    QCOMPARE(program.FinishedCleanly(), finishesCleanly);
  }
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  larkspan::test::WorkbenchTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WorkbenchTest.moc"

/*
 * Tests a most-recently-used file list that stores its entries through the registry layer under a
 * key per list: newest first, each file once, at most ten, kept after the instance is gone,
 * missing files dropped on request, and a menu filled from the entries. init gives each case a new
 * temporary directory and points XDG_CONFIG_HOME at it, so every case starts with empty stored
 * lists. initTestCase and cleanupTestCase save the variable and put it back as it was, so an unset
 * variable is told apart from one set to an empty value.
 */
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "platform/Registry.h"
#include "ui/widgets/TRecentFileList.h"

using larkspan::ui::TRecentFileList;
using larkspan::ui::TSqlMruList;

// Each case gets a settings store of its own under a temporary
// XDG_CONFIG_HOME.
class RecentFileListTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> config_;
  QByteArray oldConfig_;
  bool hadConfig_ = false;

  // Creates an empty file in the case's temporary directory and returns its path. config_ must
  // already exist, so this only works after init has run. The QFile closes when it goes out of
  // scope.
  QString MakeFile(const QString& name) {
    const QString path = config_->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
    return path;
  }

private slots:
  void initTestCase() {
    // Recorded apart from the value because qgetenv returns an empty array both for an unset
    // variable and for one set to empty, and cleanupTestCase must know which it was.
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
  }
  void init() {
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", config_->path().toUtf8());
  }
  // Deleting the QTemporaryDir removes the directory and the stored lists with it. XDG_CONFIG_HOME
  // keeps pointing at the removed path until the next init or cleanupTestCase.
  void cleanup() { config_.reset(); }
  void cleanupTestCase() {
    if (hadConfig_)
      qputenv("XDG_CONFIG_HOME", oldConfig_);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }

  void theSqlHistoryLivesUnderItsKey() {
    TSqlMruList history;
    QCOMPARE(history.Key(), QString("Software\\Tavorin\\Larkspan\\SqlFileList"));
    history.AddFile("/q/a.sql");
    larkspan::TRegistry registry;
    QVERIFY(registry.OpenKey("Software\\Tavorin\\Larkspan\\SqlFileList", false));
    QCOMPARE(QString::fromStdString(registry.ReadString("0")), QString("/q/a.sql"));
  }

  void newestFirstAndAFileListedOnce() {
    TSqlMruList history;
    // Adding /q/a.sql again moves it to the front instead of listing it twice. That leaves three
    // entries: a, then c, then b.
    for (const char* name : {"/q/a.sql", "/q/b.sql", "/q/c.sql", "/q/a.sql"}) history.AddFile(name);
    QCOMPARE(history.Files(), QStringList({"/q/a.sql", "/q/c.sql", "/q/b.sql"}));
  }

  void atMostTenAreKept() {
    TSqlMruList history;
    // Twelve adds against a limit of ten drop the two oldest, 1 and 2. What is left runs from 12
    // down to 3.
    for (int i = 1; i <= 12; ++i) history.AddFile(QString("/q/%1.sql").arg(i));
    const QStringList files = history.Files();
    QCOMPARE(files.size(), 10);
    QCOMPARE(files.first(), QString("/q/12.sql"));
    QCOMPARE(files.last(), QString("/q/3.sql"));
  }

  void theListOutlivesItsInstance() {
    {
      TSqlMruList first;
      first.AddFile("/q/old.sql");
    }
    {
      TSqlMruList second;
      second.AddFile("/q/new.sql");
    }
    // A new instance reads what the two earlier, destroyed instances stored. The later add comes
    // before the earlier one.
    QCOMPARE(TSqlMruList().Files(), QStringList({"/q/new.sql", "/q/old.sql"}));
    // Lists of other keys are apart.
    QCOMPARE(TRecentFileList("TableSessions").Files(), QStringList());
  }

  void missingFilesCanBeDropped() {
    TRecentFileList sessions("TableSessions");
    const QString kept = MakeFile("kept.uld");
    sessions.AddFile(kept);
    sessions.AddFile(config_->filePath("gone.uld"));
    // RemoveMissing returns the entries it dropped. Only gone.uld was never created on disk.
    QCOMPARE(sessions.RemoveMissing(), QStringList({config_->filePath("gone.uld")}));
    QCOMPARE(sessions.Files(), QStringList({kept}));
  }

  void theMenuShowsEachFileAsItIs() {
    TRecentFileList sessions("QuerySessions");
    sessions.AddFile("/s/R&D.ulq");
    sessions.AddFile("/s/plain.ulq");
    QMenu menu;
    menu.addAction("left over");
    // The action added before the call is gone afterwards, so FillMenu replaces the menu's actions
    // instead of appending to them. The file added last comes first.
    sessions.FillMenu(&menu);
    const QList<QAction*> actions = menu.actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->iconText(), QString("/s/plain.ulq"));
    // No shortcut letter: the ampersand is shown.
    QCOMPARE(actions[1]->iconText(), QString("/s/R&D.ulq"));
    QSignalSpy chosen(&sessions, &TRecentFileList::fileChosen);
    actions[1]->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QString("/s/R&D.ulq"));
  }
};

LARKSPAN_UI_TEST(RecentFileListTest);
#include "RecentFileListTest.moc"

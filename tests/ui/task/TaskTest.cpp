/*
 * Tests the task features end to end: cron time strings built from schedules, and the shell
 * command a cron line runs. It also covers adding, disabling, enabling and removing tasks in a
 * private crontab, the batch file dialog, and running a written batch script through sh against
 * live databases. It then checks the start-task dialog, which opens wizards from recent sessions
 * or links. Each test installs scripted UI services, so messages, confirmations and file dialogs
 * are answered from lists. init routes created batch files into opened_, and cleanup clears that
 * recorder and removes the wizard registrations. Modal dialogs are handled by zero-interval timers
 * that act on the active modal widget from inside its event loop.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <stdexcept>

#include "cmdline/ULogonBatchFileCreator.h"
#include "common/FileBytes.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "core/UAppSettings.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/data/Query.h"
#include "ui/browser/WorkbenchSides.h"
#include "ui/main/ULogonDialog.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/services/UUIServices.h"
#include "ui/task/UBatchFileCreateDlg.h"
#include "ui/task/UCrontab.h"
#include "ui/task/UScheduleTaskDlg.h"
#include "ui/task/UStartTaskDlg.h"
#include "ui/task/UTaskClassInit.h"
#include "ui/task/UTaskListForm.h"
#include "ui/widgets/TClickableLabel.h"
#include "ui/widgets/TRecentFileList.h"

using namespace larkspan;
using TKindOfMessage = TScriptedMessageService::TKind;

namespace {

// A crontab of the test's own: "crontab -l" prints the file (or says there
// is none), "crontab -" replaces it. The program under test finds the
// wrapper through its variable.
class TPrivateCrontab {
public:
  TPrivateCrontab() {
    // The script acts as crontab for -l and -, keeping the table in a file in the temp folder, and
    // exits with 2 for any other argument. With no table file, -l writes a no-crontab message and
    // exits with 1, which TCrontab::Read turns into an empty string.
    test::WriteBytes(wrapper_, "#!/bin/sh\nf='" + table_ +
                                   "'\ncase \"$1\" in\n"
                                   "-l) [ -f \"$f\" ] || { echo \"no crontab for tester\" >&2; exit 1; }; cat \"$f\";;\n"
                                   "-) cat > \"$f\";;\n*) exit 2;;\nesac\n");
    // Owner-only permissions include execute, which the wrapper needs in order to run as a
    // program.
    std::filesystem::permissions(wrapper_, std::filesystem::perms::owner_all);
    qputenv(TCrontab::ProgramVariable, QByteArray::fromStdString(wrapper_));
  }
  // The variable is removed on destruction, so the wrapper applies only inside this object's
  // scope.
  ~TPrivateCrontab() { qunsetenv(TCrontab::ProgramVariable); }
  // Reads the table file directly, bypassing the wrapper, so checks see the exact bytes that were
  // stored.
  std::string Text() const { return test::ReadBytes(table_); }
  void SetText(const std::string& text) const { test::WriteBytes(table_, text); }
  std::string File(const std::string& name) const { return folder_.File(name); }

private:
  test::TempFolder folder_;
  // folder_ is declared first so that it exists when these initialisers call File.
  std::string wrapper_ = folder_.File("crontab");
  std::string table_ = folder_.File("table");
};

// Logs both sides on through the engine, as the dual logon dialog does.
class TEngineLogon : public ILogonDialog {
public:
  explicit TEngineLogon(test::TWorkbenchSides& sides) : sides_(sides) {}
  bool Available() const override { return true; }
  bool Execute(QWidget*) override { return sides_.LogOn(); }

private:
  test::TWorkbenchSides& sides_;
};

class TRecordingWizard : public IConversionWizard {
public:
  TRecordingWizard(std::vector<std::string>& runs, std::string name) : runs_(runs), name_(std::move(name)) {}
  void Execute() override { runs_.push_back("Execute " + name_); }
  void LoadSessionFile(const std::string& fileName) override { runs_.push_back("Load " + name_ + " " + fileName); }

private:
  std::vector<std::string>& runs_;
  std::string name_;
};

// Tests register these class names as wizard factories. cleanup unregisters every one after each
// test, whether or not it was registered.
constexpr const char* kWizardClasses[] = {"U1To1Wizard.T1To1Wizard", "UNTo1Wizard.TNTo1Wizard",
                                          "UNToNWizard.TNToNWizard"};

// Closes every modal dialog that comes up, noting its caption.
class TModalCloser {
public:
  TModalCloser() {
    // The timer fires on each event-loop pass, including inside a modal dialog's own loop. It
    // closes whatever modal is active and notes its title, and stops when the closer is destroyed.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        Captions.push_back(modal->windowTitle());
        modal->close();
      }
    });
    timer_.start(0);
  }
  QStringList Captions;

private:
  QTimer timer_;
};

template <typename T>
T& Child(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(name);
  // Throws instead of returning null, so a missing widget stops the test with its name rather than
  // dereferencing a null pointer.
  if (!child) throw std::logic_error(std::string("no child ") + name);
  return *child;
}

void Save(QWidget& widget, const char* name) {
  QDir().mkpath(LARKSPAN_SCREENSHOT_DIR);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // Unlike SqlFormTest's Save, the file is not read back. The name must include its extension.
  QVERIFY(widget.grab().save(QString(LARKSPAN_SCREENSHOT_DIR) + "/" + name));
}

}  // namespace

class TaskTest : public QObject {
  Q_OBJECT

private slots:
  // Every test gets a recorder as the batch dialog's file opener, so a created script is noted
  // instead of opened.
  void init() { TBatchFileCreateDlg::SetFileOpener([this](const std::string& file) { opened_.push_back(file); }); }
  void cleanup() {
    TBatchFileCreateDlg::SetFileOpener(nullptr);
    opened_.clear();
    for (const char* name : kWizardClasses) TWizardRegistry::Unregister(name);
  }

  void cronTimesOfEachSchedule() {
    using TKind = TTaskSchedule::TKind;
    const struct {
      TTaskSchedule schedule;
      const char* times;
      const char* error;
    } cases[] = {
        {{TKind::Daily, 2, 30, {}, 15}, "30 2 * * *", nullptr},
        {{TKind::Weekly, 23, 5, {5, 1, 3, 1}, 15}, "5 23 * * 1,3,5", nullptr},
        {{TKind::Weekly, 23, 5, {}, 15}, nullptr, "Please choose at least one day."},
        {{TKind::EveryMinutes, 0, 0, {}, 10}, "*/10 * * * *", nullptr},
        {{TKind::EveryMinutes, 0, 0, {}, 0}, nullptr, "Please enter minutes between 1 and 59."},
        {{TKind::EveryMinutes, 0, 0, {}, 60}, nullptr, "Please enter minutes between 1 and 59."},
    };
    // Rows with times must give exactly that string; rows without must throw invalid_argument with
    // the given text. The minute comes before the hour (2:30 gives "30 2"). Days {5,1,3,1} come
    // out sorted without the duplicate as 1,3,5. Intervals of 0 and 60 are both refused.
    for (const auto& c : cases) {
      if (c.times) {
        QCOMPARE(c.schedule.CronTimes(), std::string(c.times));
        continue;
      }
      try {
        c.schedule.CronTimes();
        QFAIL("an incomplete schedule was accepted");
      } catch (const std::invalid_argument& e) {
        QCOMPARE(std::string(e.what()), std::string(c.error));
      }
    }
  }

  // The command cron hands to sh runs exactly the script, whatever its
  // name holds.
  void theTaskCommandRunsTheScriptWhateverItsName() {
    test::TempFolder folder;
    // The name holds a quote, $HOME, backticks and a semicolon. Running the command through sh -c
    // must create the marker, so none of them may be interpreted.
    const std::string script = folder.File("it's $HOME `id` a;b.sh");
    const std::string marker = folder.File("ran");
    test::WriteBytes(script, "#!/bin/sh\necho ran > '" + marker + "'\n");
    const std::string command = TCrontabTable::ScriptCommand(script);
    QVERIFY(QProcess::execute("/bin/sh", {"-c", QString::fromStdString(command)}) == 0);
    QCOMPARE(test::ReadBytes(marker), std::string("ran\n"));
    // Cron treats an unescaped % in a command specially, so it is written as \%.
    QCOMPARE(TCrontabTable::ScriptCommand("/t/50%.sh"), std::string("/bin/sh '/t/50\\%.sh'"));
    // The task name is the base name without .sh, with each blank, % or # turned into an
    // underscore: "a b%#" gives a_b__.
    QCOMPARE(TCrontabTable::TaskNameFor("/t/a b%#.sh"), std::string("a_b__"));
  }

  // A task is added from the schedule dialog, then listed, disabled,
  // enabled and removed in the task list; the user's other lines stay as
  // they were, byte for byte.
  void crontabTasksLeaveOtherLinesAlone() {
    TScriptedUIServices services;
    TPrivateCrontab crontab;
    QCOMPARE(TCrontab::Read(), std::string());  // no crontab yet
    // others mimics a user's table: a variable, a comment, a line with a tab and an empty marker,
    // and a commented-out line whose marker ends in a blank. None of these may be listed as a
    // task, and all must survive unchanged.
    const std::string others = "MAILTO=\"\"\n# nightly\n15 3 * * *\t/usr/bin/backup  --all # larkspan-task:\n"
                               "#0 * * * * old # larkspan-task: \n";
    crontab.SetText(others);
    const std::string script = crontab.File("nightly copy.sh");

    TScheduleTaskDlg schedule(script);
    // The proposed task name comes from the script name: "nightly copy.sh" gives nightly_copy.
    QCOMPARE(Child<QLineEdit>(schedule, "edtTaskName").text(), QString("nightly_copy"));
    Child<QRadioButton>(schedule, "rbWeekly").setChecked(true);
    Child<QTimeEdit>(schedule, "edtTime").setTime(QTime(4, 45));
    // With Weekly chosen and no day checked, OK is refused with a message and the crontab stays
    // untouched.
    Child<QPushButton>(schedule, "btnOK").click();
    QCOMPARE(services.Messages.Texts(TKindOfMessage::Message),
             std::vector<std::string>{"Please choose at least one day."});
    QCOMPARE(crontab.Text(), others);
    Child<QCheckBox>(schedule, "chkMon").setChecked(true);
    Child<QCheckBox>(schedule, "chkFri").setChecked(true);
    Child<QPushButton>(schedule, "btnOK").click();
    QCOMPARE(schedule.result(), int(QDialog::Accepted));
    // The appended line: 4:45 gives "45 4", Monday and Friday give "1,5", then the quoted sh
    // command and the marker with the task name.
    const std::string line = "45 4 * * 1,5 /bin/sh '" + script + "' # larkspan-task: nightly_copy\n";
    QCOMPARE(crontab.Text(), others + line);

    // The same name twice is refused.
    TScheduleTaskDlg again(script);
    Child<QPushButton>(again, "btnOK").click();
    QCOMPARE(services.Messages.Texts(TKindOfMessage::Message).back(),
             std::string("A scheduled task named nightly_copy exists already."));

    TTaskListForm list;
    QTreeWidget& tasks = Child<QTreeWidget>(list, "lvTasks");
    QCOMPARE(tasks.topLevelItemCount(), 1);
    QCOMPARE(tasks.topLevelItem(0)->text(0), QString("nightly_copy"));
    QCOMPARE(tasks.topLevelItem(0)->text(1), QString("Enabled"));
    QCOMPARE(tasks.topLevelItem(0)->text(2), QString("45 4 * * 1,5"));
    const struct {
      const char* button;
      std::string text;
      const char* status;
    } steps[] = {
        {"btnDisable", others + "#" + line, "Disabled"},
        {"btnEnable", others + line, "Enabled"},
    };
    for (const auto& step : steps) {
      // The item is selected again and the button checked to be enabled before each click, so a
      // click that does nothing cannot pass unnoticed.
      tasks.setCurrentItem(tasks.topLevelItem(0));
      QPushButton& button = Child<QPushButton>(list, step.button);
      QVERIFY(button.isEnabled());
      button.click();
      QCOMPARE(crontab.Text(), step.text);
      QCOMPARE(tasks.topLevelItem(0)->text(1), QString(step.status));
    }
    tasks.setCurrentItem(tasks.topLevelItem(0));
    // Removal asks for confirmation. The scripted true answers it, and only the task's own line
    // goes.
    services.Messages.ConfirmAnswers = {true};
    Child<QPushButton>(list, "btnRemove").click();
    QCOMPARE(crontab.Text(), others);
    QCOMPARE(tasks.topLevelItemCount(), 0);
  }

  void theBatchDialogProposesFilesAndKeepsRejectedOptionsOpen() {
    TScriptedUIServices services;
    test::TempFolder folder;
    auto dialog = std::make_unique<TLogonBatchFileCreateDlg>(std::make_unique<TLogonBatchOptions>());
    QCOMPARE(dialog->windowTitle(), QString("Create Batch File"));
    const std::string session = folder.File("daily run.uld");
    // The session file sets both proposals to the same folder and base name: daily run.uld gives
    // daily run.log and daily run.sh.
    dialog->SetSessionFile(session);
    QCOMPARE(Child<QLineEdit>(*dialog, "edtLogFile").text().toStdString(), folder.File("daily run.log"));
    QCOMPARE(Child<QLineEdit>(*dialog, "edtBatchFile").text().toStdString(), folder.File("daily run.sh"));
    // An empty log file name stops OK with a message. No script is written and nothing is opened,
    // and the dialog stays open for the browse check.
    Child<QLineEdit>(*dialog, "edtLogFile").clear();
    Child<QPushButton>(*dialog, "btnOK").click();
    QCOMPARE(services.Messages.Texts(TKindOfMessage::Message),
             std::vector<std::string>{"Please enter log file name."});
    QVERIFY(!dialog->Created());
    QVERIFY(!std::filesystem::exists(folder.File("daily run.sh")));
    QVERIFY(opened_.empty());
    // The browse button proposes shell scripts.
    services.FileDialogs.Answers = {folder.File("other")};
    Child<QToolButton>(*dialog, "btnBrowseBatchFile").click();
    QCOMPARE(services.FileDialogs.Requests.back().Filter, std::string("Shell scripts (*.sh)|*.sh"));
    // The browse answer has no extension, and the dialog adds .sh.
    QCOMPARE(Child<QLineEdit>(*dialog, "edtBatchFile").text().toStdString(), folder.File("other.sh"));
  }

  // A MySQL account without a password logs on in the logon dialog, so the
  // batch file dialog takes the same logon.
  void aLogonWithoutPasswordMakesABatchFile() {
    TScriptedUIServices services;
    test::IsolatedUserFolders folders;
    test::TempFolder folder;
    TMysqlDBLogonOption target;
    target.Username = "reporter";
    target.Server = "db.example";
    target.Password.clear();
    auto options = std::make_unique<TLogonBatchOptions>();
    options->TargetLogonOption = &target;
    TLogonBatchFileCreateDlg dialog(std::move(options));
    // A session file holding only its convert type is enough for the dialog to create a.sh beside
    // it.
    test::WriteBytes(folder.File("a.uld"), "[Load]\r\nConvertType=TableToTable\r\n");
    dialog.SetSessionFile(folder.File("a.uld"));
    Child<QPushButton>(dialog, "btnOK").click();
    QCOMPARE(services.Messages.Texts(TKindOfMessage::Message),
             std::vector<std::string>{"File " + folder.File("a.sh") + " Created."});
    QVERIFY(dialog.Created());
    // The created script is passed to the recording opener exactly once.
    QCOMPARE(opened_, std::vector<std::string>{folder.File("a.sh")});
  }

  // The script the dialog writes for a saved session copies its rows when
  // sh runs it, logging on from the session file.
  void theBatchScriptRunsTheSessionFromSh() {
    TScriptedUIServices services;
    test::TWorkbenchSides sides;
    test::TWorkbenchSides::CreateObjects();
    QVERIFY(sides.LogOn());
    auto mysql = test::OpenMysql();
    mysql->ExecSQL("drop table if exists task_items");
    mysql->ExecSQL("create table task_items (id int not null primary key, name varchar(20) not null, note varchar(20) null)");

    test::TempFolder folder;
    const std::string session = folder.File("copy items.uld");
    {
      RegisterMsSqlConvertClasses();
      RegisterMysqlConvertClasses();
      TDBConvertObjectFactory sourceConvert;
      TDBConvertObjectFactory targetConvert;
      sourceConvert.SetConnection(&sides.Source->GetConnection());
      targetConvert.SetConnection(&sides.Target->GetConnection());
      TDBConvertGlobalStore::Set(&sourceConvert, &targetConvert);
      TVestmarSessionObjectFactory registry;
      registry.Initialize();
      TConvertGlobalStore::SetSessionObjectFactory(&registry);
      auto copy = registry.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
      auto& source = dynamic_cast<TTableSourceOptions&>(copy->SourceSetOptions().SourceOptions());
      source.SetSchema("dbo");
      source.SetItemName("browse_items");
      auto& dest = dynamic_cast<TTableDestOptions&>(copy->DestSetOptions().DestOptions());
      dest.SetSchema(testsupport::TestMariaDb::Shared().Database());
      dest.TableOptions().Table = "task_items";
      dest.TableOptions().LoadType = kLoadTypeAppend;
      copy->SaveToFile(session);
      TConvertGlobalStore::SetSessionObjectFactory(nullptr);
      TDBConvertGlobalStore::Set(nullptr, nullptr);
    }

    auto creator = NewWorkbenchBatchFileCreator(nullptr);
    auto batch = creator->CreateDialog();
    auto& dialog = dynamic_cast<TLogonBatchFileCreateDlg&>(*batch);
    // The script is made to start the program given by LARKSPAN_PROGRAM, so running it exercises
    // that built program.
    dialog.Options().ProgramPath = LARKSPAN_PROGRAM;
    dialog.SetSessionFile(session);
    dialog.ShowLogons();
    // The destination option string shown in the dialog masks the MySQL password.
    QVERIFY(Child<QLabel>(dialog, "lblDestDBOptionString").text().contains("mysql_password=\"******\""));
    Save(dialog, "batch_file_dialog.png");
    dialog.OkClicked();
    const std::string script = folder.File("copy items.sh");
    QCOMPARE(services.Messages.Texts(TKindOfMessage::Message), std::vector<std::string>{"File " + script + " Created."});
    QCOMPARE(opened_, std::vector<std::string>{script});

    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start("sh", {QString::fromStdString(script)});
    // sh runs the script with its output forwarded and no time limit. The copy must leave three
    // rows named a, b and c in id order.
    QVERIFY(run.waitForFinished(-1));
    data::TQuery count(*mysql);
    count.SetSQL("select count(*), group_concat(name order by id) from task_items");
    count.Open();
    QCOMPARE(count.Field(0).AsString(), std::string("3"));
    QCOMPARE(count.Field(1).AsString(), std::string("a,b,c"));
  }

  // "Create && Schedule Task" writes the script, schedules it and shows the
  // task list.
  void createAndScheduleAddsTheScriptToTheCrontab() {
    TScriptedUIServices services;
    TPrivateCrontab crontab;
    test::IsolatedUserFolders folders;
    test::WriteBytes(crontab.File("s.uld"), "[Load]\r\nConvertType=TableToTable\r\n");
    TLogonBatchFileCreateDlg dialog(std::make_unique<TLogonBatchOptions>());
    dialog.SetSessionFile(crontab.File("s.uld"));
    QStringList captions;
    QTimer answer;
    // The timer acts once per new modal caption; a title equal to the last one is skipped, so a
    // dialog is never handled twice before it closes. For the schedule dialog it picks every 20
    // minutes, saves a picture and presses OK. For the task list it saves a picture and accepts.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || (!captions.isEmpty() && captions.back() == modal->windowTitle())) return;
      captions << modal->windowTitle();
      if (auto* schedule = qobject_cast<TScheduleTaskDlg*>(modal)) {
        Child<QRadioButton>(*schedule, "rbMinutes").setChecked(true);
        Child<QSpinBox>(*schedule, "seMinutes").setValue(20);
        Save(*schedule, "schedule_dialog.png");
        Child<QPushButton>(*schedule, "btnOK").click();
      } else if (auto* list = qobject_cast<TTaskListForm*>(modal)) {
        Save(*list, "task_list.png");
        list->accept();
      }
    });
    answer.start(0);
    Child<QPushButton>(dialog, "btnScheduleTask").click();
    // Stopped only after the click returns, which happens after both modals have closed.
    answer.stop();
    QCOMPARE(captions, QStringList({"Schedule Task", "Scheduled Tasks"}));
    QVERIFY(dialog.Created());
    QCOMPARE(crontab.Text(), "*/20 * * * * /bin/sh '" + crontab.File("s.sh") + "' # larkspan-task: s\n");
  }

  // Each recent session opens in its kind's wizard; each wizard link runs
  // the main window's command.
  void theStartTaskDialogOpensTheRightWizard() {
    TScriptedUIServices services;
    test::TWorkbenchSides sides;
    std::vector<std::string> runs;
    // Each wizard class gets a recording factory that tags its runs with the class name and the
    // convert kind it is asked for.
    for (const char* name : kWizardClasses) {
      TWizardRegistry::Register(name, [&runs, name](const std::string& kind, QWidget*) {
        return std::make_unique<TRecordingWizard>(runs, std::string(name) + " " + kind);
      });
    }
    RegisterTaskDialogs();
    TMainForm form;
    form.SetLogonDialog(std::make_unique<TEngineLogon>(sides));
    form.Logon();
    QVERIFY(form.LoggedOn());
    {
      // The main window's commands find the dialogs by name.
      TPrivateCrontab crontab;
      // The closer dismisses each dialog the three commands open, in order. The private crontab
      // gives the task list its own table to read.
      TModalCloser closer;
      form.Action("actCreateBatchFile")->trigger();
      form.Action("ScheduledTasks1")->trigger();
      Child<QToolButton>(form, "btnTaskList").click();
      QCOMPARE(closer.Captions, QStringList({"Create Batch File", "Scheduled Tasks", "Start a task - Larkspan"}));
    }

    const struct {
      int kind;
      const char* expected;
    } cases[] = {
        {0, "U1To1Wizard.T1To1Wizard TableToTable"},
        {1, "U1To1Wizard.T1To1Wizard QueryToTable"},
        {2, "UNToNWizard.TNToNWizard TableSetToTableSet"},
        {3, "UNTo1Wizard.TNTo1Wizard TableSetToTable"},
    };
    for (const auto& c : cases) {
      const TStartTaskDlg::TKind& kind = TStartTaskDlg::Kinds[c.kind];
      ui::TRecentFileList recent(kind.MruSubKey);
      // Two sessions are added per kind; the menu lists the newer one first, so action 0 loads
      // newer and action 1 carries older as its data. The ampersand in the older name must survive
      // in that data.
      const QString older = QString("/s/%1 & old").arg(kind.Name);
      const QString newer = QString("/s/%1 new").arg(kind.Name);
      recent.AddFile(older);
      recent.AddFile(newer);

      runs.clear();
      TStartTaskDlg dialog(&form);
      QCOMPARE(dialog.windowTitle(), QString("Start a task - Larkspan"));
      QMenu* menu = dialog.RecentMenu(kind);
      QCOMPARE(menu->actions().size(), 2);
      QCOMPARE(menu->actions()[1]->data().toString(), older);
      menu->actions()[0]->trigger();
      QCOMPARE(runs, std::vector<std::string>{std::string("Load ") + c.expected + " " + newer.toStdString()});
      // Loading a recent session closes the dialog as accepted.
      QCOMPARE(dialog.result(), int(QDialog::Accepted));

      runs.clear();
      TStartTaskDlg links(&form);
      links.show();
      // Clicking the kind's wizard label runs Execute without loading a file.
      QTest::mouseClick(&Child<ui::TClickableLabel>(links, kind.WizardLabel), Qt::LeftButton);
      QCOMPARE(runs, std::vector<std::string>{std::string("Execute ") + c.expected});
    }
  }

  // "Do not show on start" is kept across a restart, and the main window
  // shows the dialog after its first logon only while it is off.
  void doNotShowOnStartSurvivesARestart() {
    TScriptedUIServices services;
    test::TWorkbenchSides sides;
    RegisterTaskDialogs();
    // Clicking the checkbox stores ShowLaunch as off. Load rereads the stored settings, and a new
    // dialog then shows the box checked.
    TAppSettings::SetShowLaunch(true);
    {
      TStartTaskDlg dialog;
      QCheckBox& notShow = Child<QCheckBox>(dialog, "chkNotShow");
      QCOMPARE(notShow.text(), QString("Do not show on start"));
      QVERIFY(!notShow.isChecked());
      notShow.click();
    }
    TAppSettings::Load();  // the next start reads the store afresh
    QVERIFY(!TAppSettings::ShowLaunch());
    TStartTaskDlg after;
    QVERIFY(Child<QCheckBox>(after, "chkNotShow").isChecked());

    // (show, logged on before the window came up)
    for (const auto& [show, loggedOnBefore] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
      TAppSettings::SetShowLaunch(show);
      if (loggedOnBefore) QVERIFY(sides.LogOn());
      TModalCloser closer;
      TMainForm form;
      form.SetLogonDialog(std::make_unique<TEngineLogon>(sides));
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // Events are processed before and after the logon check, so whatever the window queues after
      // showing and after logging on runs before the captions are compared.
      QCoreApplication::processEvents();
      QVERIFY(form.LoggedOn());
      QCoreApplication::processEvents();
      QCOMPARE(closer.Captions, show ? QStringList{"Start a task - Larkspan"} : QStringList{});
      // Logging off lets the next pass begin logged off unless it logs on first.
      form.Logoff();
    }
  }

private:
  // Files passed to the batch dialog's opener, in order; cleared in cleanup.
  std::vector<std::string> opened_;
};

QTEST_MAIN(TaskTest)
#include "TaskTest.moc"

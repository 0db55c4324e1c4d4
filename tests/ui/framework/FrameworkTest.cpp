/*
 * Exercises the session UI framework against test pages: binding named dialog controls into UI
 * packages, the order in which controllers load, save and validate and how change events are held
 * back during loads, how a composite forwards bindings to its children, how each session kind is
 * assembled into a wizard whose areas notify each other of edits, how dialogs are chosen by item
 * and dialog type, and how a run thread's output reaches the window thread. Controllers and test
 * pages append "Class.Action" entries to the shared Journal, which tests clear and then compare
 * against an expected call order. Message turns an expected exception into its text so errors
 * compare as strings.
 */
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <memory>
#include <stdexcept>
#include <thread>

#include "ui/AppTestMain.h"
#include "app/ULarkspan.h"
#include "app/UUnitInit.h"
#include "common/TempFolder.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/session/UConvertTypeOptions.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "ui/framework/TestPages.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "ui/app/UWorkbenchApplication.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertSessionViewConfiguration.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/framework/UQueuedRunOutput.h"
#include "ui/framework/UUIClassInit.h"

namespace larkspan::test {
namespace {

// Only std::exception descendants are caught; an action that completes yields an empty string,
// which data rows use to mean that no error is expected.
QString Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

// The error lines written to "Global" while it exists, without their
// timestamps and level tags.
class TErrorLog {
public:
  TErrorLog() {
    // Only error-level lines are kept; the appender is attached for exactly the lifetime of this
    // object, so it captures only what happens inside one test's scope.
    appender_.Level = TLogLevel::Error;
    TLog::GetGlobalLogger().AddAppender(&appender_);
  }
  ~TErrorLog() { TLog::GetGlobalLogger().RemoveAppender(&appender_); }
  QStringList Messages() const {
    QStringList messages;
    // Keeps the text after the last tab, e.g. "a\tb\tc" gives "c"; a line with no tab gives npos,
    // and npos + 1 wraps to 0, so the whole line is kept.
    for (const auto& line : appender_.Lines) messages << QString::fromStdString(line.substr(line.rfind('\t') + 1));
    return messages;
  }

private:
  TMemoryLogAppender appender_;
};

// A dialog that carries a control of each area by the names the test pages
// bind; `leave` names one to leave out, `replace` one to make a line edit.
std::unique_ptr<QDialog> NewTestDialog(const QString& leave = {}, const QString& replace = {}) {
  auto dialog = std::make_unique<QDialog>();
  // This name shows up in lookup errors such as "Can not find 'cbbSourceTable' in 'dlgTest'".
  dialog->setObjectName("dlgTest");
  for (const char* name : {"cbbSourceTable", "cbbDestTable", "cbbItemMap", "cbbFieldMap", "cbbPreview",
                           "cbbRowsSelect", "cbbExecute", "cbbMisc"}) {
    if (leave == name) continue;
    // Every control is parented to the dialog, which deletes them with itself; packages find them
    // by object name.
    QWidget* control = replace == name ? static_cast<QWidget*>(new QLineEdit(dialog.get()))
                                       : static_cast<QWidget*>(new QComboBox(dialog.get()));
    control->setObjectName(name);
  }
  // cbbSourceTableData is the optional control that binds to a package's Button, a QPushButton
  // unless replaced.
  if (leave != "cbbSourceTableData") {
    QObject* button = replace == "cbbSourceTableData" ? static_cast<QObject*>(new QLineEdit(dialog.get()))
                                                       : static_cast<QObject*>(new QPushButton(dialog.get()));
    button->setObjectName("cbbSourceTableData");
  }
  return dialog;
}

using TSourcePackage = TTestPackage<"TShowDataSourceUIPackage", "cbbSourceTable", TSourceUIPackage>;
using TPlainController = TTestController<"TPlainController", TDataConvertController>;

// A composite page: owns its children, hands each its own package.
template <TName Class>
class TCompositeController : public TTestController<Class, TDataConvertController> {
public:
  // Children and ChildPackages are parallel: Adopt pushes to both, and InitUIForSubControllers
  // binds child i to package i.
  std::vector<std::unique_ptr<TDataConvertController>> Children;
  std::vector<std::unique_ptr<TUIPackage>> ChildPackages;
  // When false, binding falls back to the base InitUIForSubControllers, which
  // compositeThatDoesNotBindItsChildrenFails expects to throw for a controller with sub
  // controllers.
  bool OverridesInitUIForSubControllers = true;

  void Adopt(std::unique_ptr<TDataConvertController> child, std::unique_ptr<TUIPackage> package) {
    // Forwards each child's change to the parent's ViewChanged; the parent owns the child, so the
    // captured this outlives it.
    child->OnChange = [this](TObject* sender) { this->ViewChanged(sender); };
    this->AddSubController(*child);
    Children.push_back(std::move(child));
    ChildPackages.push_back(std::move(package));
  }
  void InitUI() override {}
  void DoLoadSessionOptions() override { this->Note("Load"); }
  void InitUIForSubControllers() override {
    if (!OverridesInitUIForSubControllers) return TDataConvertController::InitUIForSubControllers();
    // Binding only hands over each package; the test must already have bound those packages to the
    // dialog's controls.
    for (std::size_t i = 0; i < Children.size(); ++i) Children[i]->BindUIPackage(ChildPackages[i].get());
  }
};

template <TName Class>
class TFailingLoadController : public TTestController<Class, TDataConvertController> {
public:
  // The text that childLoadErrorIsLoggedOnTheWayUp expects as the innermost logged error.
  void DoLoadSessionOptions() override { throw std::runtime_error("List index out of bounds (3)"); }
};

template <TName Class>
class TCountingValidController : public TTestController<Class, TDataConvertController> {
public:
  // Always valid, but journals each call so a test can see which children were asked.
  bool IsOptionsValid() override {
    this->Note("Validate");
    return true;
  }
};

}  // namespace

class ControlLookupTest : public QObject {
  Q_OBJECT
private slots:
  void bindsRequiredAndOptionalControls() {
    auto dialog = NewTestDialog();
    TSourcePackage package;
    package.BindControls(*dialog);
    QCOMPARE(package.Edit, dialog->findChild<QComboBox*>("cbbSourceTable"));
    QCOMPARE(package.Button, dialog->findChild<QPushButton*>("cbbSourceTableData"));
  }

  void missingAndMistypedControls_data() {
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("message");
    QTest::newRow("optional control absent") << "cbbSourceTableData" << "" << "";
    // A missing required control makes binding throw, naming both the control and the dialog.
    QTest::newRow("required control absent") << "cbbSourceTable" << "" << "Can not find 'cbbSourceTable' in 'dlgTest'";
    QTest::newRow("required control of another class")
        << "" << "cbbSourceTable" << "Cast Error: QObject to QComboBox, Real type: QLineEdit";
    // An optional control that exists but has the wrong class is still an error, unlike one that
    // is absent.
    QTest::newRow("optional control of another class")
        << "" << "cbbSourceTableData" << "Cast Error: QObject to QPushButton, Real type: QLineEdit";
  }
  void missingAndMistypedControls() {
    QFETCH(QString, leave);
    QFETCH(QString, replace);
    QFETCH(QString, message);
    auto dialog = NewTestDialog(leave, replace);
    TSourcePackage package;
    QCOMPARE(Message([&] { package.BindControls(*dialog); }), message);
    // For the optional-absent row binding succeeds, leaving Edit set and Button null.
    if (message.isEmpty()) {
      QVERIFY(package.Edit != nullptr);
      QCOMPARE(package.Button, nullptr);
    }
  }
};

class ControllerTest : public QObject {
  Q_OBJECT
private slots:
  void init() { Journal().clear(); }

  void controlEventsDoNotFireWhileLoadingAndFireAfter() {
    auto dialog = NewTestDialog();
    TSourcePackage package;
    package.BindControls(*dialog);
    TPlainController controller;
    int changes = 0;
    controller.OnChange = [&](TObject*) { ++changes; };
    controller.BindUIPackage(&package);

    // The test page puts "loaded" into the combo box while events are held back, so neither Save
    // nor OnChange runs during the load.
    controller.LoadSessionOptions();
    QCOMPARE(package.Edit->currentText(), QString("loaded"));
    QCOMPARE(Journal(), std::vector<std::string>{"TPlainController.Load"});
    QCOMPARE(changes, 0);

    package.Edit->setCurrentText("other");
    QCOMPARE(Journal(), (std::vector<std::string>{"TPlainController.Load", "TPlainController.Save"}));
    QCOMPARE(changes, 1);
  }

  void eventsComeBackWhenALoadFails() {
    auto dialog = NewTestDialog();
    TSourcePackage package;
    package.BindControls(*dialog);
    TPlainController controller;
    controller.BindUIPackage(&package);
    try {
      // The scope holds events back; leaving it through an exception must still restore them,
      // which the Save below proves.
      TEventsDisabledScope noEvents(*controller.View());
      throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    package.Edit->addItem("typed");
    package.Edit->setCurrentText("typed");
    QCOMPARE(Journal(), std::vector<std::string>{"TPlainController.Save"});
  }

  void childLoadErrorIsLoggedOnTheWayUp() {
    auto dialog = NewTestDialog();
    auto outer = std::make_unique<TCompositeController<"TOuterController">>();
    auto inner = std::make_unique<TCompositeController<"TInnerController">>();
    inner->Adopt(std::make_unique<TPlainController>(),
                 std::make_unique<TTestPackage<"TP1", "cbbDestTable">>());
    inner->Adopt(std::make_unique<TFailingLoadController<"TFailingController">>(),
                 std::make_unique<TTestPackage<"TP2", "cbbItemMap">>());
    outer->Adopt(std::move(inner), std::make_unique<TPartUIPackage>());
    // Adopt only stores packages, so the outer children's packages and, next, the inner children's
    // packages are bound to the dialog by hand.
    for (const auto& package : outer->ChildPackages) package->BindControls(*dialog);
    auto* innerController = static_cast<TCompositeController<"TInnerController">*>(outer->Children[0].get());
    for (const auto& package : innerController->ChildPackages) package->BindControls(*dialog);
    TPartUIPackage empty;
    // Binding the outer controller makes each composite bind its children to their packages in
    // turn.
    outer->BindUIPackage(&empty);

    TErrorLog log;
    QCOMPARE(Message([&] { outer->LoadSessionOptions(); }), QString("Can not load session"));
    // Each level logs its own error as the failure rises, innermost first, and the outer levels
    // rethrow the generic "Can not load session".
    QCOMPARE(log.Messages(), (QStringList{"Class: TFailingController.LoadSessionOptions, List index out of bounds (3)",
                                          "Class: TInnerController.LoadSessionOptions, Can not load session",
                                          "Class: TOuterController.LoadSessionOptions, Can not load session"}));
    // A parent loads its own options before its children, in adoption order; TPlainController
    // loads before the failing child and nothing follows it.
    QCOMPARE(Journal(), (std::vector<std::string>{"TOuterController.Load", "TInnerController.Load",
                                                  "TPlainController.Load"}));
  }

  void savesChildrenFirst() {
    auto dialog = NewTestDialog();
    TCompositeController<"TParentController"> parent;
    parent.Adopt(std::make_unique<TTestController<"TFirstChild", TDataConvertController>>(),
                 std::make_unique<TTestPackage<"TP1", "cbbDestTable">>());
    parent.Adopt(std::make_unique<TTestController<"TSecondChild", TDataConvertController>>(),
                 std::make_unique<TTestPackage<"TP2", "cbbItemMap">>());
    for (const auto& package : parent.ChildPackages) package->BindControls(*dialog);
    TPartUIPackage empty;
    parent.BindUIPackage(&empty);
    parent.SaveSessionOptions();
    // Children save first, in adoption order, then the parent.
    QCOMPARE(Journal(), (std::vector<std::string>{"TFirstChild.Save", "TSecondChild.Save", "TParentController.Save"}));
  }

  void validateStopsAtTheFirstFailingChild() {
    auto dialog = NewTestDialog();
    // Scripted services keep messages for inspection instead of showing them.
    TScriptedUIServices services;
    TCompositeController<"TParentController"> parent;
    parent.Adopt(std::make_unique<TCountingValidController<"TFirstChild">>(),
                 std::make_unique<TTestPackage<"TP1", "cbbDestTable">>());
    parent.Adopt(std::make_unique<TCountingValidController<"TSecondChild">>(),
                 std::make_unique<TTestPackage<"TP2", "cbbItemMap">>());
    parent.Adopt(std::make_unique<TCountingValidController<"TThirdChild">>(),
                 std::make_unique<TTestPackage<"TP3", "cbbFieldMap">>());
    for (const auto& package : parent.ChildPackages) package->BindControls(*dialog);
    TPartUIPackage empty;
    parent.BindUIPackage(&empty);
    parent.LoadSessionOptions();
    dialog->findChild<QComboBox*>("cbbItemMap")->clear();  // the second child's input is now empty
    Journal().clear();

    // Only TFirstChild's IsOptionsValid was journaled, so the second child failed its
    // required-input check before reaching its own validation, and the third child was never
    // asked.
    QVERIFY(!parent.Validate());
    QCOMPARE(services.Messages.Texts(TScriptedMessageService::TKind::Message),
             std::vector<std::string>{"Please enter cbbItemMap"});
    QCOMPARE(Journal(), std::vector<std::string>{"TFirstChild.Validate"});
  }

  void compositeThatDoesNotBindItsChildrenFails() {
    TCompositeController<"TForgetfulController"> parent;
    // Without the override, binding a controller that has sub controllers must throw, naming the
    // class.
    parent.OverridesInitUIForSubControllers = false;
    parent.Adopt(std::make_unique<TPlainController>(), std::make_unique<TPartUIPackage>());
    TPartUIPackage empty;
    QCOMPARE(Message([&] { parent.BindUIPackage(&empty); }),
             QString("Should inherited InitUIForSubControllers for TForgetfulController"));
  }

  void castsOfPackagesAndModelsName_data() {
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("message");
    // TPlainController's package cast expects TTestControls, so an empty TPartUIPackage fails with
    // the real type named.
    QTest::newRow("package") << 0 << "Cast Error: TPartUIPackage to TTestControls, Real type: TPartUIPackage";
    QTest::newRow("model") << 1
                           << "Cast Error: TDataConvertModel to TConvertRowsSelectOptions, Real type: "
                              "TConvertMiscOptions";
  }
  void castsOfPackagesAndModelsName() {
    QFETCH(int, what);
    QFETCH(QString, message);
    struct TRowsSelectController : TDataConvertController {
      LARKSPAN_CLASS_NAME(TRowsSelectController)
      void SetModel(TDataConvertModel* model) override {
        TDataConvertController::SetModel(model);
        // The named model cast fails when the model handed in is a TConvertMiscOptions, as the
        // second row expects.
        ModelAs<TConvertRowsSelectOptions>("TConvertRowsSelectOptions");
      }
    };
    TConvertMiscOptions misc;
    TPartUIPackage empty;
    if (what == 0) {
      TPlainController controller;
      QCOMPARE(Message([&] { controller.BindUIPackage(&empty); }), message);
    } else {
      TRowsSelectController controller;
      QCOMPARE(Message([&] { controller.SetModel(&misc); }), message);
    }
  }

  void emptyPackageWithNullControllerDoesNothing() {
    TPartUIPackage empty;
    auto dialog = NewTestDialog();
    // An empty package against a null controller: load, save and validate all succeed with no view
    // and no change events.
    empty.BindControls(*dialog);
    TNullFieldMapController controller;
    int changes = 0;
    controller.OnChange = [&](TObject*) { ++changes; };
    controller.BindUIPackage(&empty);
    controller.LoadSessionOptions();
    controller.SaveSessionOptions();
    QVERIFY(controller.Validate());
    QCOMPARE(controller.View(), nullptr);
    QCOMPARE(changes, 0);
  }
};

// Assembles the wizard of each session kind with the test pages.
class ViewConfigurationTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    // registry_ is initialized once here and shared by every data row.
    registry_.Initialize();
    RegisterFrameworkUIClasses();
    RegisterTestPages();
  }
  void init() { Journal().clear(); }

  void assemblesAndPropagatesChanges_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("classes");  // root package, then the eight controllers
    QTest::addColumn<QStringList>("afterSourceEdit");
    QTest::addColumn<QStringList>("afterDestEdit");
    QTest::addColumn<QStringList>("afterFieldMapEdit");
    const QStringList oneToOne{"TConvertUIPackage", "T1ItemSourceSetController", "T1ItemDestSetController",
                               "TNullItemMapController", "TTableFieldMapController", "TGridPreviewController",
                               "TConvertRowsSelectController", "TConvertSessionExecuteController",
                               "TConvertMiscController"};
    // A source edit makes the source controller save, then notifies the destination, field map and
    // preview in that order.
    const QStringList sourceEdit{"T1ItemSourceSetController.Save", "T1ItemDestSetController.SourceChanged",
                                 "TTableFieldMapController.SourceChanged", "TGridPreviewController.SourceChanged"};
    const QStringList destEdit{"T1ItemDestSetController.Save", "TTableFieldMapController.DestChanged"};
    const QStringList fieldMapEdit{"TTableFieldMapController.Save", "TGridPreviewController.FieldMapChanged"};
    QTest::newRow("TableToTable") << "TableToTable" << oneToOne << sourceEdit << destEdit << fieldMapEdit;
    QTest::newRow("QueryToTable") << "QueryToTable" << oneToOne << sourceEdit << destEdit << fieldMapEdit;
    QTest::newRow("TableSetToTable")
        << "TableSetToTable"
        << QStringList{"TConvertUIPackage", "TNItemSourceSetController", "T1ItemDestSetController",
                       "TNullItemMapController", "TTableFieldMapController", "TGridPreviewController",
                       "TConvertRowsSelectController", "TNItemConvertSessionExecuteController",
                       "TConvertMiscController"}
        << QStringList{"TNItemSourceSetController.Save", "T1ItemDestSetController.SourceChanged",
                       "TTableFieldMapController.SourceChanged", "TGridPreviewController.SourceChanged"}
        << destEdit << fieldMapEdit;
    // This kind uses null field map and preview controllers, so its field-map list is empty and
    // that edit is skipped below.
    QTest::newRow("TableSetToTableSet")
        << "TableSetToTableSet"
        << QStringList{"TBatchConvertUIPackage", "TNItemSourceSetController", "TNItemDestSetController",
                       "TNToNItemMapController", "TNullFieldMapController", "TNullPreviewController",
                       "TConvertRowsSelectController", "TNItemConvertSessionExecuteController",
                       "TConvertMiscController"}
        << QStringList{"TNItemSourceSetController.Save", "TNItemDestSetController.SourceChanged",
                       "TNToNItemMapController.SourceChanged"}
        << QStringList{"TNItemDestSetController.Save", "TNToNItemMapController.DestChanged"} << QStringList{};
  }
  void assemblesAndPropagatesChanges() {
    QFETCH(QString, kind);
    QFETCH(QStringList, classes);
    QFETCH(QStringList, afterSourceEdit);
    QFETCH(QStringList, afterDestEdit);
    QFETCH(QStringList, afterFieldMapEdit);

    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType(kind.toStdString()));
    TVestmarSessionUIObjectFactory uiRegistry(registry_);
    auto package = uiRegistry.NewConvertUIPackage(session->ConvertTypeOptions());
    auto dialog = NewTestDialog();
    package->BindControls(*dialog);
    auto configuration = uiRegistry.NewViewConfiguration(*session, *package);

    // Listed as the root package, then the eight controllers, in the same order as the classes
    // column.
    const QStringList assembled{Name(*package),
                                Name(configuration->SourceSetController()),
                                Name(configuration->DestSetController()),
                                Name(configuration->ItemMapController()),
                                Name(configuration->FieldMapController()),
                                Name(configuration->PreviewController()),
                                Name(configuration->RowsSelectController()),
                                Name(configuration->ExecuteController()),
                                Name(configuration->MiscController())};
    QCOMPARE(assembled, classes);

    configuration->LoadSessionOptions();
    // Loading journals only Load entries, so no Save or change notification fires while the wizard
    // loads.
    for (const auto& line : Journal()) QVERIFY2(line.ends_with(".Load"), line.c_str());
    QVERIFY(!Journal().empty());

    QCOMPARE(EditAndJournal(*dialog, "cbbSourceTable"), afterSourceEdit);
    QCOMPARE(EditAndJournal(*dialog, "cbbDestTable"), afterDestEdit);
    if (!afterFieldMapEdit.isEmpty()) QCOMPARE(EditAndJournal(*dialog, "cbbFieldMap"), afterFieldMapEdit);
  }

  void sourceAreaKnowsItsTypes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QString>("setType");
    QTest::newRow("TableToTable") << "TableToTable" << "Table_Origin" << "SetType1To1";
    QTest::newRow("QueryToTable") << "QueryToTable" << "Query_Origin" << "SetType1To1";
    QTest::newRow("TableSetToTable") << "TableSetToTable" << "Table" << "SetTypeNTo1";
    QTest::newRow("TableSetToTableSet") << "TableSetToTableSet" << "Table" << "SetTypeNToN";
  }
  void sourceAreaKnowsItsTypes() {
    QFETCH(QString, kind);
    QFETCH(QString, sourceType);
    QFETCH(QString, setType);
    TVestmarSessionUIObjectFactory uiRegistry(registry_);
    auto options = TConvertTypeOptions::CreateByConvertType(kind.toStdString());
    auto package = uiRegistry.NewSourceAreaUIPackage(*options);
    QCOMPARE(QString::fromStdString(package->SourceType), sourceType);
    QCOMPARE(QString::fromStdString(package->SetType), setType);
  }

  void dialogsByItemAndDialogType_data() {
    QTest::addColumn<QString>("itemType");
    QTest::addColumn<QString>("dlgType");
    QTest::addColumn<QString>("result");  // the dialog's class, or the error
    QTest::newRow("source table") << "Table" << "Source" << "TOpenTableDlg";
    QTest::newRow("source query") << "Query" << "Source" << "TOpenQueryDlg";
    QTest::newRow("source set") << "TableSet" << "SourceSet" << "TSelectSourceDBSchemaDlg";
    QTest::newRow("destination set") << "TableSet" << "DestSet" << "TSelectDestDBSchemaDlg";
    QTest::newRow("destination table") << "Table" << "Dest" << "TSetTableDlg";
    // The one-table summary previews the rows; a table set's has no grid.
    QTest::newRow("summary of a table") << "Table" << "Summary" << "TPreviewSummaryDlg";
    QTest::newRow("summary of a table set") << "TableSet" << "Summary" << "TSimpleSummaryDlg";
    QTest::newRow("run of a set") << "TableSet" << "Convert" << "TOutputAllDlg";
    QTest::newRow("run of a table") << "Table" << "Convert" << "TOutputDlg";
    // An unknown pair throws, and the message names both types.
    QTest::newRow("no such pair") << "Query" << "Dest" << "Error ItemType/DlgType: Query/Dest";
  }
  void dialogsByItemAndDialogType() {
    QFETCH(QString, itemType);
    QFETCH(QString, dlgType);
    QFETCH(QString, result);
    // Each candidate is registered as a plain QDialog named after its class, so NewDialog's result
    // is identified by objectName.
    for (const char* name : {"TOpenTableDlg", "TOpenQueryDlg", "TSelectSourceDBSchemaDlg", "TSelectDestDBSchemaDlg",
                             "TSetTableDlg", "TSimpleSummaryDlg", "TPreviewSummaryDlg", "TOutputAllDlg",
                             "TOutputDlg"}) {
      TFormClassRegistry::Register(TRttiUtil::QualifiedName(name), [name] {
        auto dialog = std::make_unique<QDialog>();
        dialog->setObjectName(name);
        return dialog;
      });
    }
    TVestmarSessionUIObjectFactory uiRegistry(registry_);
    QString got;
    try {
      got = uiRegistry.NewDialog(itemType.toStdString(), dlgType.toStdString())->objectName();
    } catch (const std::exception& e) {
      got = e.what();
    }
    QCOMPARE(got, result);
  }

private:
  static QString Name(const TObject& object) { return QString::fromStdString(std::string(object.ClassName())); }

  static QStringList EditAndJournal(QDialog& dialog, const char* control) {
    // The journal is cleared first so the returned lines are only what this edit caused.
    Journal().clear();
    dialog.findChild<QComboBox*>(control)->setCurrentText("other");
    QStringList lines;
    for (const auto& line : Journal()) lines << QString::fromStdString(line);
    return lines;
  }

  // Owns the session registry that both the sessions and the UI object factories are built from.
  TVestmarSessionObjectFactory registry_;
};

// The window's side of a run's output: records each call and whether it
// came on the window's thread.
class TRecordingOutput : public TOutputMemo, public TProgressDisplay {
public:
  std::vector<std::string> Calls;
  // Stays true only if every call ran on the application's thread.
  bool AllOnWindowThread = true;

  void Clear() override { Note("clear"); }
  void AddLine(const std::string& text) override { Note(text); }
  void SetBarMaximum(std::int64_t maximum) override { Note("max " + std::to_string(maximum)); }
  void SetBarPosition(std::int64_t position) override { Note("at " + std::to_string(position)); }
  void SetPercentText(const std::string& text) override { Note(text); }
  void SetStatusText(const std::string& text) override { Note(text); }
  void SetErrorText(const std::string& text) override { Note(text); }

private:
  void Note(const std::string& call) {
    Calls.push_back(call);
    // Accumulates with AND, so one call on another thread leaves it false for good.
    AllOnWindowThread = AllOnWindowThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  }
};

class RunOutputTest : public QObject {
  Q_OBJECT
private slots:
  void runThreadOutputArrivesInOrderOnTheWindowThread() {
    QObject window;
    TRecordingOutput output;
    // The memo and the display share one window and one output, and their queued calls must arrive
    // interleaved in their original order.
    TQueuedOutputMemo memo(window, output);
    TQueuedProgressDisplay display(window, output);
    // The expected sequence is "clear", "max 300", then "at n" and "row n" for each row, 602 calls
    // in all.
    std::vector<std::string> expected{"clear", "max 300"};
    for (int row = 1; row <= 300; ++row) {
      expected.push_back("at " + std::to_string(row));
      expected.push_back("row " + std::to_string(row));
    }
    std::thread run([&] {
      memo.Clear();
      display.SetBarMaximum(300);
      for (int row = 1; row <= 300; ++row) {
        display.SetBarPosition(row);
        memo.AddLine("row " + std::to_string(row));
      }
    });
    run.join();
    // Queued calls only run when the window thread's event loop processes them, so nothing has
    // arrived by the time the run thread has finished.
    QVERIFY(output.Calls.empty());  // nothing is painted from the run's thread
    // QTRY_COMPARE spins the event loop until all 602 calls arrive or it times out.
    QTRY_COMPARE(output.Calls.size(), expected.size());
    QCOMPARE(output.Calls, expected);
    QVERIFY(output.AllOnWindowThread);
  }

  void outputForAClosedWindowIsDropped() {
    TRecordingOutput output;
    auto window = std::make_unique<QObject>();
    TQueuedOutputMemo memo(*window, output);
    std::thread run([&] { memo.AddLine("row 1"); });
    run.join();
    // Destroying the window before any event processing drops the queued "row 1".
    window.reset();
    // A call made after the window is gone is dropped too; processEvents would deliver anything
    // still queued.
    memo.AddLine("row 2");
    QCoreApplication::processEvents();
    QVERIFY(output.Calls.empty());
  }
};

}  // namespace larkspan::test

int main(int argc, char** argv) {
  using namespace larkspan::test;
  // Runs all four test classes inside one application instance.
  return RunInApplication<ControlLookupTest, ControllerTest, ViewConfigurationTest, RunOutputTest>(argc, argv);
}

#include "FrameworkTest.moc"

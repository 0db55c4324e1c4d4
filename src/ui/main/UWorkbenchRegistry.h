#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace larkspan {

class TDBObjectFactory;

// A conversion wizard as the main window drives it.
class IConversionWizard {
public:
  virtual ~IConversionWizard() = default;
  // Shows the first page modally; returns when the wizard has closed.
  virtual void Execute() = 0;
  // Loads a saved session and shows its summary page modally.
  virtual void LoadSessionFile(const std::string& fileName) = 0;
};

// Wizard classes by unit-qualified name ("U1To1Wizard.T1To1Wizard"); each is
// created for one session kind ("TableToTable").
class TWizardRegistry {
public:
  using TFactory = std::function<std::unique_ptr<IConversionWizard>(const std::string& sessionKind, QWidget* owner)>;

  static void Register(const std::string& className, TFactory factory);
  static void Unregister(const std::string& className);
  static bool IsRegistered(const std::string& className);
  // "Can not find class type: <name>" when nothing is registered under it.
  static std::unique_ptr<IConversionWizard> Create(const std::string& className, const std::string& sessionKind,
                                                   QWidget* owner);
};

// What the main window asks of an SQL window; the window itself is the
// QWidget that the SQL window class creates.
class ISqlWindow {
public:
  virtual ~ISqlWindow() = default;
  virtual void LoadSqlFile(const std::string& fileName) = 0;
  // The statement becomes the editor text and runs at once.
  virtual void ShowTableData(const std::string& statement) = 0;
};

// The SQL window class, registered by its unit-qualified name.
class TSqlWindowRegistry {
public:
  static constexpr const char* ClassName = "USqlForm.TSqlForm";
  // Creates the window for one side; the widget must implement ISqlWindow.
  using TFactory = std::function<QWidget*(TDBObjectFactory& side, QWidget* parent)>;

  static void Register(TFactory factory);
  static void Unregister();
  static bool IsRegistered();
  // "Can not find class type: USqlForm.TSqlForm" when none is registered.
  static QWidget* Create(TDBObjectFactory& side, QWidget* parent);
};

}  // namespace larkspan

#pragma once

#include <string>

class QWidget;

namespace larkspan {

// The dual logon dialog as the main window sees it: it logs on both sides
// (through their TDBObjectFactory logons) and tells whether the user went
// through with it. The main window checks the connections itself.
class ILogonDialog {
public:
  virtual ~ILogonDialog() = default;
  // False when no dialog can be shown at all (none is registered).
  virtual bool Available() const = 0;
  virtual bool Execute(QWidget* owner) = 0;
};

// The dialog registered under its unit-qualified name as a form class.
class TRegisteredLogonDialog : public ILogonDialog {
public:
  static constexpr const char* ClassName = "UVestmarLogonForm.TVestmarLogonForm";

  bool Available() const override;
  // "Can not find class type: ..." when no dialog is registered.
  bool Execute(QWidget* owner) override;
};

}  // namespace larkspan

/*
 * Helpers that work the logon forms the way a user does. Controls are looked up by object name,
 * text is typed into line edits and combo boxes, and buttons get a real mouse click once the tab
 * pages around them are brought forward. The Fill helpers take host, port and user from the shared
 * test server objects, so callers pass only what they vary, such as the password or the database.
 * FillSSH ticks the tunnel checkbox before it fills the SSH fields.
 */
#pragma once

// Filling in and clicking the logon forms as a user would, against the
// test servers.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <string>

#include "common/TestConnections.h"
#include "support/TestServers.h"
#include "ui/framework/UControlLookup.h"

namespace larkspan::test::logon {

template <typename T>
T& Control(const QObject& owner, const char* name) {
  // Returns a reference, so each helper below acts on the control with no null check of its own.
  return FindRequiredControl<T>(owner, name);
}
inline void SetText(const QObject& form, const char* name, const std::string& text) {
  Control<QLineEdit>(form, name).setText(QString::fromStdString(text));
}
inline QString Status(const QObject& form) { return Control<QLabel>(form, "lblConnect").text(); }

// Opens the tabs the button sits on, as the user would, and clicks it.
inline void Click(const QObject& owner, const char* name) {
  QPushButton& button = Control<QPushButton>(owner, name);
  // Walks from the button up through every ancestor to the top-level widget, so tabs nested inside
  // tabs are all opened.
  for (QWidget* page = &button; page->parentWidget(); page = page->parentWidget()) {
    QWidget* stack = page->parentWidget();
    // A QTabWidget keeps its pages inside a stacked widget, so a page's tab widget is its
    // grandparent. The indexOf check keeps other children of the tab widget, such as its tab bar,
    // from being selected.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(page) >= 0) {
      tabs->setCurrentWidget(page);
    }
  }
  // A hidden button cannot take the click, so the case stops here and reports the control's name.
  QVERIFY2(button.isVisible(), name);
  QTest::mouseClick(&button, Qt::LeftButton);
}

// The stand-in's test database, by SQL Server authentication.
inline void FillMsSql(const QObject& form, const std::string& password) {
  auto& server = testsupport::TestMsSqlStandIn::Shared();
  Control<QComboBox>(form, "cbbAuthentication").setCurrentText("SQL Server Authentication");
  SetText(form, "edServer", server.Host());
  // This form's port is a line edit, so the number goes in as text; the SSH port below is a spin
  // box and takes the integer.
  SetText(form, "edtPort", std::to_string(server.Port()));
  SetText(form, "edUsername", server.User());
  SetText(form, "edPassword", password);
  Control<QComboBox>(form, "cbbDatabase").setCurrentText(QString::fromStdString(MsSqlTestDatabase()));
}
inline void FillMysql(const QObject& form, const std::string& user, const std::string& password,
                      const std::string& database) {
  auto& server = testsupport::TestMariaDb::Shared();
  SetText(form, "edServer", server.Host());
  SetText(form, "edPort", std::to_string(server.Port()));
  SetText(form, "edUsername", user);
  SetText(form, "edPassword", password);
  Control<QComboBox>(form, "cbbDatabase").setCurrentText(QString::fromStdString(database));
}
// The test SSH server, which reaches the database at its own address.
inline void FillSSH(const QObject& form, const std::string& password) {
  auto& sshd = testsupport::TestSshd::Shared();
  Control<QCheckBox>(form, "chkUseSSH").setChecked(true);
  SetText(form, "edSSHHost", sshd.Host());
  Control<QSpinBox>(form, "seSSHPort").setValue(sshd.Port());
  SetText(form, "edSSHUserName", sshd.User());
  SetText(form, "edSSHPassword", password);
}

}  // namespace larkspan::test::logon

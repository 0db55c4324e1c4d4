#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QGridLayout;
class QMenu;
class QPushButton;
class QToolButton;

namespace larkspan {

namespace ui {
class TRecentFileList;
}

// The launch dialog: the four wizards, the four kinds of saved session with
// their recently used files, and the switch that keeps it from showing at
// start. Its commands are the main window's (its parent), found by name.
class TStartTaskDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* Caption = "Start a task - Larkspan";

  // One kind of session as the dialog offers it.
  struct TKind {
    const char* Name;            // "Table", "Query", "All", "Similar"
    const char* WizardLabel;     // lblWizardTable
    const char* WizardImage;     // Image7
    const char* SessionLabel;    // lblSessionTable
    const char* SessionImage;    // Image1
    const char* SessionsButton;  // btnTableSessions
    const char* SessionsMenu;    // pmTableSessions
    const char* Caption;         // "Import From Table"
    const char* MruSubKey;       // "TableSessions"
    const char* WizardAction;    // actTableToTable
    const char* SessionAction;   // actTableToTableSession
    const char* SessionKind;     // "TableToTable"
  };
  static const std::array<TKind, 4> Kinds;

  explicit TStartTaskDlg(QWidget* parent = nullptr);
  ~TStartTaskDlg() override;

  // The commands the links, buttons and menu items run; each closes.
  void RunWizard(const TKind& kind);
  void OpenSession(const TKind& kind);
  void LoadRecentFile(const TKind& kind, const std::string& fileName);
  QMenu* RecentMenu(const TKind& kind) const;

private:
  void RunMainAction(const char* name);
  void AddKindRows(QGridLayout& wizards, QGridLayout& sessions, int row, const TKind& kind);

  std::array<ui::TRecentFileList*, 4> recent_{};
  QCheckBox* chkNotShow_;
  QPushButton* btnClose_;
};

}  // namespace larkspan

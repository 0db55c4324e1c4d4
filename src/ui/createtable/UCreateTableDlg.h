#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "db/UTableInfo.h"
#include "platform/StringList.h"
#include "ui/createtable/UTableDesign.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace larkspan {

class TDBDictionary;
class TTableCreator;

namespace ui {
class TNamedColumnGrid;
class TSqlEditor;
class TSqlMessageForm;
}  // namespace ui

// The table designer: a table name, a schema, a grid of columns and a grid
// of indexes. OK checks the design and has the target kind's DDL builder
// create the table, showing the statements with the outcome; the dialog
// closes only once the table exists. "View SQL" shows the statements
// without running them.
class TCreateTableDlg : public QDialog {
  Q_OBJECT
public:
  explicit TCreateTableDlg(QWidget* parent = nullptr);
  ~TCreateTableDlg() override;

  // No insert or delete buttons; OK only closes.
  void SetViewOnly();
  // The builder (not owned) decides the offered types, which grid columns
  // and whether the Indexes tab show, the legal names and the statements.
  void SetTableCreator(TTableCreator* creator);
  // The schemas of the reader's database (not owned), the current or the
  // default one selected; hidden when the kind has no schemas.
  void SetReader(TDBDictionary& reader);
  void SelectSchema(const std::string& schema);
  // The builder's legal form of the name.
  void SetTableName(const std::string& name);
  std::string GetTableName() const;

  // name=type entries; an entry without a type takes the builder's default.
  void SetFieldList(const TStringList& fields) { fieldList_ = fields; }
  void FillFromFieldList();
  void LoadTableInfo(const TTableInfo& info);
  // The design as it stands in the grids.
  TTableDesign GetDesign() const;
  TTableInfo BuildTableInfo() const;

  // Shows the first fault's message with the focus on its place; true when
  // there is none.
  bool ValidateDesign();
  // Creates the table and shows the statements with the outcome; true when
  // the table was created.
  bool CreateTable();
  // True once a table was created.
  bool Result() const { return result_; }

  void ViewSql();
  void ViewForm();
  void InsertColumn();
  void DeleteColumn();
  void InsertIndex();
  void DeleteIndex();

  ui::TNamedColumnGrid& ColumnsGrid() const { return *grdColumns_; }
  ui::TNamedColumnGrid& IndexesGrid() const { return *grdIndexes_; }
  ui::TSqlMessageForm& MessageForm() const { return *messageForm_; }

private:
  void BuildDesignPanel(QWidget* pnlDesign);
  void OkClicked();
  void ColumnEdited(int row, int column);
  void ClearGrids();
  void AddColumnRow(const std::string& name, const std::string& type, const std::string& defaultValue,
                    bool notNull, bool primaryKey, bool autoIncrement, TStringList& usedNames);
  void ShowColumnsTab();
  void FocusFault(const TDesignFault& fault);
  TTableCreator& RequireCreator() const;

  TTableCreator* creator_ = nullptr;
  TStringList fieldList_;
  bool viewOnly_ = false;
  bool result_ = false;
  // What the builder works on while it builds or runs the statements.
  TTableInfo tableInfo_;

  QPushButton* OKBtn_;
  QPushButton* CancelBtn_;
  QToolButton* btnChangeView_;
  QMenu* pmChangeView_;
  QAction* pmiViewSQL_;
  QAction* pmiViewForm_;
  QWidget* pnlDesign_;
  QLabel* lbl1_;
  QLineEdit* edtTableName_;
  QLabel* lblSchema_;
  QComboBox* cbbSchema_;
  QTabWidget* pcTable_;
  QWidget* tsColumns_;
  QWidget* tsIndexes_;
  QToolButton* btnInsertColumn_;
  QToolButton* btnDeleteColumn_;
  QToolButton* btnInsertIndex_;
  QToolButton* btnDeleteIndex_;
  ui::TNamedColumnGrid* grdColumns_;
  ui::TNamedColumnGrid* grdIndexes_;
  QWidget* pnlSql_;
  ui::TSqlEditor* synSql_;
  ui::TSqlMessageForm* messageForm_;
};

}  // namespace larkspan

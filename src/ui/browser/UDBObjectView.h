#pragma once

#include <QObject>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace larkspan {

class TDBDictionary;
class TDBObjectFactory;
class TTableStructViewer;
class TUniSqlExecutor;

// The object tree of one side (source or target): the database with its
// tables and views in the chosen schema, and the tree's commands. The
// widgets belong to the main window; the view fills and drives them.
class TDBObjectView : public QObject {
  Q_OBJECT
public:
  enum TImage { ImgDatabase = 0, ImgTables = 1, ImgViews = 2, ImgTable = 3, ImgView = 4 };

  // sideName ("Source" or "Target") names the side in questions to the user.
  TDBObjectView(std::string sideName, QTreeWidget& tree, QLabel& schemaLabel, QComboBox& schemaBox,
                QMenu& popup, QObject* parent = nullptr);
  ~TDBObjectView() override;

  // After logon: lists the schemas and builds and fills the tree.
  void LoadObjects(TDBObjectFactory& side);
  // After logoff.
  void ClearObjects();
  void RefreshTree();

  std::string SelectedSchema() const;
  // The selected table, or empty when no table is selected.
  std::string SelectedTable() const;
  // The selected table or view, or empty.
  std::string SelectedObject() const;

  // The popup commands.
  void DropTable();
  void CreateTable();
  void ViewTableStruct();

  QAction& RefreshAction() const { return *actRefresh_; }
  QAction& CreateTableAction() const { return *actCreateTable_; }
  QAction& DropTableAction() const { return *actDropTable_; }
  QAction& ViewTableStructAction() const { return *actViewTableStruct_; }
  QAction& ViewTableDataAction() const { return *actViewTableData_; }

signals:
  // "View Table Data" or a double click on a table or view.
  void viewTableData();

private:
  void FillSchemas();
  void BuildTree();
  void SchemaChanged(const QString& schema);
  void SelectionChanged();
  void EnableItems(bool enabled);
  // The level-2 node that is selected, and whether it lies under "Tables".
  QTreeWidgetItem* SelectedLeaf(bool* isTable) const;
  QAction* NewItem(const char* caption, const char* hint);

  std::string sideName_;
  QTreeWidget& tree_;
  QLabel& schemaLabel_;
  QComboBox& schemaBox_;
  QMenu& popup_;
  // The items go above what the menu held before (the wizard commands).
  QAction* firstOfMenu_;
  TDBObjectFactory* side_ = nullptr;
  TDBDictionary* dictionary_ = nullptr;
  std::unique_ptr<TUniSqlExecutor> executor_;
  // View-only designer for "View Table Struct", bound to the logged-on side.
  std::unique_ptr<TTableStructViewer> structViewer_;
  QTreeWidgetItem* tables_ = nullptr;
  QTreeWidgetItem* views_ = nullptr;
  QAction* actRefresh_;
  QAction* actCreateTable_;
  QAction* actDropTable_;
  QAction* actViewTableStruct_;
  QAction* actViewTableData_;
};

}  // namespace larkspan

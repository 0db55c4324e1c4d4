/*
 * Keeps one side's object tree in step with its dictionary. LoadObjects binds the side, fills the
 * schema box and builds a root with Tables and Views folders; RefreshTree refills those folders
 * for the chosen schema; ClearObjects unbinds the side. The selection decides which commands are
 * enabled and is written to the dictionary's CurrentTable, and the schema box's choice is written
 * to CurrentSchema. The popup commands run SQL through the view's own executor, open the table
 * designer, or emit viewTableData for the owner to handle.
 */
#include "ui/browser/UDBObjectView.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

#include "db/UDBObjectFactory.h"
#include "ui/createtable/UNewTableCreator.h"
#include "ui/createtable/UTableStructViewer.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

// The Tables and Views folders share the folder icon. A value outside the enum gives an empty
// icon.
QIcon ImageOf(const QWidget& widget, TDBObjectView::TImage image) {
  switch (image) {
    case TDBObjectView::ImgDatabase: return widget.style()->standardIcon(QStyle::SP_DriveHDIcon);
    case TDBObjectView::ImgTables:
    case TDBObjectView::ImgViews: return widget.style()->standardIcon(QStyle::SP_DirIcon);
    case TDBObjectView::ImgTable: return widget.style()->standardIcon(QStyle::SP_FileIcon);
    case TDBObjectView::ImgView: return widget.style()->standardIcon(QStyle::SP_FileLinkIcon);
  }
  return {};
}

QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const QString& text, TDBObjectView::TImage image,
                         const QWidget& widget) {
  auto* node = new QTreeWidgetItem(parent, {text});
  node->setIcon(0, ImageOf(widget, image));
  // The node's kind is kept in its UserRole data next to the icon.
  node->setData(0, Qt::UserRole, static_cast<int>(image));
  return node;
}

}  // namespace

TDBObjectView::TDBObjectView(std::string sideName, QTreeWidget& tree, QLabel& schemaLabel, QComboBox& schemaBox,
                             QMenu& popup, QObject* parent)
    : QObject(parent),
      sideName_(std::move(sideName)),
      tree_(tree),
      schemaLabel_(schemaLabel),
      schemaBox_(schemaBox),
      popup_(popup),
      firstOfMenu_(popup.actions().isEmpty() ? nullptr : popup.actions().first()),
      executor_(std::make_unique<TUniSqlExecutor>()) {
  actRefresh_ = NewItem("Refresh", "Refresh Object Tree");
  actCreateTable_ = NewItem("Create Table", "Create New Table");
  actDropTable_ = NewItem("Drop Table", "Drop Table");
  actViewTableStruct_ = NewItem("View Table Struct", "View Table Struct");
  actViewTableData_ = NewItem("View Table Data", "View Table Data");
  connect(actRefresh_, &QAction::triggered, this, Guarded([this] { RefreshTree(); }));
  connect(actCreateTable_, &QAction::triggered, this, Guarded([this] { CreateTable(); }));
  connect(actDropTable_, &QAction::triggered, this, Guarded([this] { DropTable(); }));
  connect(actViewTableStruct_, &QAction::triggered, this, Guarded([this] { ViewTableStruct(); }));
  // View Table Data only emits the signal; the owner shows the data.
  connect(actViewTableData_, &QAction::triggered, this, [this] { emit viewTableData(); });
  // All commands stay disabled until LoadObjects binds a side.
  EnableItems(false);

  tree_.setHeaderHidden(true);
  tree_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_.popup(tree_.viewport()->mapToGlobal(at)); });
  connect(&tree_, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
  connect(&tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // Only level-2 nodes (a table or view under a folder under the root) react to a double click.
    // The root and the folders do not.
    if (item && item->parent() && item->parent()->parent()) emit viewTableData();
  });
  connect(&schemaBox_, &QComboBox::textActivated, this, Guarded([this](const QString& schema) {
            SchemaChanged(schema);
          }));
}

TDBObjectView::~TDBObjectView() = default;

QAction* TDBObjectView::NewItem(const char* caption, const char* hint) {
  auto* action = new QAction(caption, this);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  popup_.insertAction(firstOfMenu_, action);
  return action;
}

void TDBObjectView::EnableItems(bool enabled) {
  for (QAction* action : {actRefresh_, actCreateTable_, actDropTable_, actViewTableStruct_, actViewTableData_})
    action->setEnabled(enabled);
}

// Order matters here: the dictionary must be set before FillSchemas, and FillSchemas must run
// before RefreshTree, which reads the schema from the box. The old viewer is dropped because it
// was bound to the previous side.
void TDBObjectView::LoadObjects(TDBObjectFactory& side) {
  side_ = &side;
  dictionary_ = &side.GetDBDictionary();
  executor_->SetConnection(&side.GetConnection());
  structViewer_.reset();
  FillSchemas();
  BuildTree();
  RefreshTree();
  EnableItems(true);
  // EnableItems turned every command on, so this turns Drop and Struct off again while no table is
  // selected in the fresh tree.
  SelectionChanged();
}

void TDBObjectView::FillSchemas() {
  schemaBox_.clear();
  const bool shown = dictionary_->SupportsSchemas();
  schemaLabel_.setVisible(shown);
  schemaBox_.setVisible(shown);
  // A database without schemas hides the box, and SelectedSchema then yields an empty text.
  if (!shown) return;
  const TStringList schemas = dictionary_->GetSchemaNames();
  for (const std::string& schema : schemas.Lines())
    schemaBox_.addItem(QString::fromStdString(schema));
  // The default schema is picked first, and a remembered CurrentSchema overrides it if it is
  // listed. A default that is not listed gives index -1, which leaves the box with no current
  // item.
  schemaBox_.setCurrentIndex(schemaBox_.findText(QString::fromStdString(dictionary_->GetDefaultSchema())));
  schemaBox_.setEnabled(true);
  if (!dictionary_->CurrentSchema.empty()) {
    const int current = schemaBox_.findText(QString::fromStdString(dictionary_->CurrentSchema));
    if (current >= 0) schemaBox_.setCurrentIndex(current);
  }
}

void TDBObjectView::BuildTree() {
  tree_.clear();
  auto* root = new QTreeWidgetItem(&tree_, {QString::fromStdString(dictionary_->GetDatabaseName())});
  root->setIcon(0, ImageOf(tree_, ImgDatabase));
  tables_ = NewNode(root, "Tables", ImgTables, tree_);
  views_ = NewNode(root, "Views", ImgViews, tree_);
  // The indicator is forced so that an empty folder still shows its expand mark.
  tables_->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  views_->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TDBObjectView::ClearObjects() {
  schemaBox_.clear();
  tree_.clear();
  // Null folders make RefreshTree and SchemaChanged do nothing after logoff.
  tables_ = views_ = nullptr;
  structViewer_.reset();
  side_ = nullptr;
  dictionary_ = nullptr;
  EnableItems(false);
}

void TDBObjectView::SchemaChanged(const QString& schema) {
  if (!dictionary_ || !tree_.topLevelItem(0)) return;
  // The root is relabelled with the schema name, replacing the database name that BuildTree set.
  // CurrentSchema is stored only after the refresh succeeds.
  tree_.topLevelItem(0)->setText(0, schema);
  RefreshTree();
  dictionary_->CurrentSchema = schema.toStdString();
}

void TDBObjectView::RefreshTree() {
  if (!dictionary_ || !tables_) return;
  TWaitCursorScope busy;
  const std::string schema = SelectedSchema();
  const auto refill = [&](QTreeWidgetItem* folder, const TStringList& names, TImage image) {
    // takeChildren detaches the old nodes and qDeleteAll frees them before the new names are
    // added.
    qDeleteAll(folder->takeChildren());
    for (const std::string& name : names.Lines()) NewNode(folder, QString::fromStdString(name), image, tree_);
    tree_.expandAll();
  };
  refill(tables_, dictionary_->GetTableNames(schema), ImgTable);
  refill(views_, dictionary_->GetViewNames(schema), ImgView);
  tree_.scrollToTop();
}

QTreeWidgetItem* TDBObjectView::SelectedLeaf(bool* isTable) const {
  const auto selected = tree_.selectedItems();
  // No selection or several selected nodes count as nothing selected.
  if (selected.size() != 1) return nullptr;
  QTreeWidgetItem* item = selected.first();
  // The root has no parent and a folder's parent has none, so only object nodes pass.
  if (!item->parent() || !item->parent()->parent()) return nullptr;
  if (isTable) *isTable = item->parent() == tables_;
  return item;
}

std::string TDBObjectView::SelectedSchema() const { return schemaBox_.currentText().toStdString(); }

std::string TDBObjectView::SelectedTable() const {
  bool isTable = false;
  QTreeWidgetItem* item = SelectedLeaf(&isTable);
  return item && isTable ? item->text(0).toStdString() : std::string();
}

std::string TDBObjectView::SelectedObject() const {
  QTreeWidgetItem* item = SelectedLeaf(nullptr);
  return item ? item->text(0).toStdString() : std::string();
}

void TDBObjectView::SelectionChanged() {
  const std::string table = SelectedTable();
  // Views never enable Drop or Struct, and selecting one sets CurrentTable to empty.
  const bool enabled = dictionary_ && !table.empty();
  actDropTable_->setEnabled(enabled);
  actViewTableStruct_->setEnabled(enabled);
  if (dictionary_) dictionary_->CurrentTable = table;
}

void TDBObjectView::DropTable() {
  const std::string table = SelectedTable();
  if (!dictionary_ || table.empty()) {
    TUIServices::Messages().ShowMessage("Please select a table.");
    return;
  }
  const std::string schema = SelectedSchema();
  // For schema "dbo", table "T" and side "Target" this asks "Drop table T in schema dbo of the
  // Target database (provider)?".
  const std::string where = schema.empty() ? "" : " in schema " + schema;
  if (!TUIServices::Messages().Confirm("Drop table " + table + where + " of the " + sideName_ + " database (" +
                                       dictionary_->GetProviderName() + ")?"))
    return;
  // A failed drop is shown as an error, and the tree is still refreshed afterwards.
  try {
    executor_->Execute(dictionary_->GetDropTableSql(schema, table));
  } catch (const std::exception& e) {
    TUIServices::Messages().ShowError(e.what());
  }
  RefreshTree();
}

void TDBObjectView::CreateTable() {
  if (!side_) return;
  // The tree is refreshed whatever the designer did.
  TNewTableCreator().Execute(*side_, &tree_);
  RefreshTree();
}

void TDBObjectView::ViewTableStruct() {
  const std::string table = SelectedTable();
  if (!side_ || table.empty()) {
    TUIServices::Messages().ShowMessage("Please select a table.");
    return;
  }
  // Made at first use, so that logging on needs no DDL builder.
  if (!structViewer_) structViewer_ = std::make_unique<TTableStructViewer>(*side_);
  // The viewer is kept until LoadObjects or ClearObjects resets it.
  structViewer_->Show(SelectedSchema(), table);
}

}  // namespace larkspan

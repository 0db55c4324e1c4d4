/*
 * Implements the table designer dialog. It has a design panel with a name, a schema and grids for
 * columns and indexes, and a read-only SQL panel; only one of the two panels is shown at a time.
 * SetTableCreator must come before any call that normalizes names, loads rows or builds
 * statements, since RequireCreator throws otherwise. The creator also decides the offered types,
 * which optional columns are visible and whether the Indexes tab shows. GetDesign turns the grids
 * into a TTableDesign that feeds validation, BuildTableInfo and, on OK, the creator's CreateTable.
 * Each such step stores the result in tableInfo_ and gives its address to the creator.
 */
#include "ui/createtable/UCreateTableDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "db/UDBDictionary.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "platform/data/SqlLexer.h"
#include "schema/UDDLNames.h"
#include "schema/UTableCreator.h"
#include "ui/createtable/UGridRows.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"
#include "ui/sql/USqlMessageForm.h"
#include "ui/widgets/TNamedColumnGrid.h"
#include "ui/widgets/TSqlEditor.h"

namespace larkspan {
namespace {

using ui::TNamedColumnGrid;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Cells are looked up by column name rather than by a fixed position, so the order of the columns
// in the grid does not matter.
std::string Text(const TNamedColumnGrid& grid, int row, const char* column) {
  return grid.CellText(row, grid.ColumnByName(column)).toStdString();
}

bool Checked(const TNamedColumnGrid& grid, int row, const char* column) {
  return grid.IsChecked(row, grid.ColumnByName(column));
}

// The index's column list with each column's legal name.
std::string NormalizedColumnList(const TTableCreator& creator, const std::string& columns) {
  // Each split name goes through the creator's NormalizeFieldName, and the results are joined with
  // a plain comma and no spaces.
  const TStringList names = TDDLNames::SplitColumnList(columns);
  TStringList normalized;
  for (const std::string& name : names.Lines()) normalized.Add(creator.NormalizeFieldName(name));
  return normalized.Join(",");
}

// Puts a label and its field side by side in a box with no margins; the field takes any extra
// width.
QWidget* Labelled(QLabel* label, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(field, 1);
  return box;
}

}  // namespace

TCreateTableDlg::TCreateTableDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CreateTableDlg");
  setWindowTitle("Create Table");

  OKBtn_ = new QPushButton("OK", this);
  OKBtn_->setObjectName("OKBtn");
  OKBtn_->setDefault(true);
  CancelBtn_ = new QPushButton("Cancel", this);
  CancelBtn_->setObjectName("CancelBtn");
  btnChangeView_ = new QToolButton(this);
  btnChangeView_->setObjectName("btnChangeView");
  btnChangeView_->setText("View Form");
  // MenuButtonPopup: clicking the face of the button toggles the view, and the arrow opens the
  // menu with both choices.
  btnChangeView_->setPopupMode(QToolButton::MenuButtonPopup);
  pmChangeView_ = new QMenu(btnChangeView_);
  pmChangeView_->setObjectName("pmChangeView");
  pmiViewSQL_ = pmChangeView_->addAction("View SQL");
  pmiViewSQL_->setObjectName("pmiViewSQL");
  pmiViewForm_ = pmChangeView_->addAction("View Form");
  pmiViewForm_->setObjectName("pmiViewForm");
  btnChangeView_->setMenu(pmChangeView_);

  pnlDesign_ = new QWidget(this);
  pnlDesign_->setObjectName("pnlDesign");
  // The design panel must be built before the connections below, because it creates the grids and
  // the insert and delete buttons that they use.
  BuildDesignPanel(pnlDesign_);

  pnlSql_ = new QWidget(this);
  pnlSql_->setObjectName("pnlSql");
  synSql_ = new ui::TSqlEditor(pnlSql_);
  synSql_->setObjectName("synSql");
  // Display only: this panel shows the SQL that ViewSql generates from the design.
  synSql_->setReadOnly(true);
  auto* sqlLayout = new QVBoxLayout(pnlSql_);
  sqlLayout->setContentsMargins(0, 0, 0, 0);
  sqlLayout->addWidget(synSql_);
  // Starts on the design view; the toggle button checks whether pnlSql_ is hidden to decide which
  // view to switch to.
  pnlSql_->hide();

  // Created once and reused to report the outcome of every CreateTable attempt.
  messageForm_ = new ui::TSqlMessageForm(this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnChangeView_);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn_);
  buttons->addWidget(CancelBtn_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlDesign_, 1);
  layout->addWidget(pnlSql_, 1);
  layout->addLayout(buttons);
  resize(760, 460);

  connect(OKBtn_, &QPushButton::clicked, this, Guarded([this] { OkClicked(); }));
  // Cancel closes without creating anything, whereas OK may leave the dialog open (see OkClicked).
  connect(CancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
  // The button's own face switches to the view it does not show.
  connect(btnChangeView_, &QToolButton::clicked, this,
          Guarded([this] { pnlSql_->isHidden() ? ViewSql() : ViewForm(); }));
  connect(pmiViewSQL_, &QAction::triggered, this, Guarded([this] { ViewSql(); }));
  connect(pmiViewForm_, &QAction::triggered, this, Guarded([this] { ViewForm(); }));
  connect(btnInsertColumn_, &QToolButton::clicked, this, Guarded([this] { InsertColumn(); }));
  connect(btnDeleteColumn_, &QToolButton::clicked, this, Guarded([this] { DeleteColumn(); }));
  connect(btnInsertIndex_, &QToolButton::clicked, this, Guarded([this] { InsertIndex(); }));
  connect(btnDeleteIndex_, &QToolButton::clicked, this, Guarded([this] { DeleteIndex(); }));
  connect(grdColumns_, &TNamedColumnGrid::cellEdited, this,
          Guarded([this](int row, int column) { ColumnEdited(row, column); }));
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::BuildDesignPanel(QWidget* pnlDesign) {
  lbl1_ = new QLabel("Table Name", pnlDesign);
  lbl1_->setObjectName("lbl1");
  edtTableName_ = new QLineEdit(pnlDesign);
  edtTableName_->setObjectName("edtTableName");
  lblSchema_ = new QLabel("Schema", pnlDesign);
  lblSchema_->setObjectName("lblSchema");
  cbbSchema_ = new QComboBox(pnlDesign);
  cbbSchema_->setObjectName("cbbSchema");
  // Not editable, so SelectSchema can only pick one of the names that SetReader listed.
  cbbSchema_->setEditable(false);

  pcTable_ = new QTabWidget(pnlDesign);
  pcTable_->setObjectName("pcTable");
  // TGridRows makes the grids and their pages; NewGridPage also writes the insert and delete
  // buttons it creates into the given members.
  grdColumns_ = TGridRows::NewColumnsGrid();
  tsColumns_ = TGridRows::NewGridPage("tsColumns", "btnInsertColumn", "btnDeleteColumn", grdColumns_,
                                      &btnInsertColumn_, &btnDeleteColumn_);
  grdIndexes_ = TGridRows::NewIndexesGrid();
  tsIndexes_ = TGridRows::NewGridPage("tsIndexes", "btnInsertIndex", "btnDeleteIndex", grdIndexes_,
                                      &btnInsertIndex_, &btnDeleteIndex_);
  pcTable_->addTab(tsColumns_, "Columns");
  pcTable_->addTab(tsIndexes_, "Indexes");

  auto* names = new QHBoxLayout;
  names->addWidget(Labelled(lbl1_, edtTableName_, pnlDesign), 1);
  names->addWidget(Labelled(lblSchema_, cbbSchema_, pnlDesign), 1);
  auto* layout = new QVBoxLayout(pnlDesign);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(names);
  layout->addWidget(pcTable_, 1);
}

void TCreateTableDlg::SetViewOnly() {
  // Sets the flag and hides the four row buttons; editing inside the grids is not changed here.
  viewOnly_ = true;
  for (QToolButton* button : {btnInsertColumn_, btnDeleteColumn_, btnInsertIndex_, btnDeleteIndex_})
    button->hide();
}

void TCreateTableDlg::SetTableCreator(TTableCreator* creator) {
  creator_ = creator;
  // A null creator is stored but sets up nothing, so later calls that need a creator throw from
  // RequireCreator.
  if (!creator_) return;
  QStringList types;
  for (const std::string& type : creator_->DataTypes().Lines()) types << Q(type);
  grdColumns_->SetColumnItems(grdColumns_->ColumnByName(kClmDataType), types);
  const auto show = [this](const char* column, bool visible, int width) {
    // A width of 0 hides a column the creator does not support; its cells still exist and
    // GetDesign still reads them.
    grdColumns_->SetColumnWidth(grdColumns_->ColumnByName(column), visible ? width : 0);
  };
  show(kClmAutoInc, creator_->SupportsAutoIncrement(), 110);
  show(kClmDefaultValue, creator_->SupportsDefaultValue(), 120);
  show(kClmNotNull, creator_->SupportsNotNull(), 70);
  // The tab is only hidden; its grid still feeds GetDesign, and BuildTableInfo is told whether the
  // creator supports indexes.
  pcTable_->setTabVisible(pcTable_->indexOf(tsIndexes_), creator_->SupportsIndexes());
}

void TCreateTableDlg::SetReader(TDBDictionary& reader) {
  const bool schemas = reader.SupportsSchemas();
  lblSchema_->setVisible(schemas);
  cbbSchema_->setVisible(schemas);
  // The SQL editor's dialect follows the provider only when the reader has a connection.
  if (reader.Connection()) synSql_->SetDialect(data::SqlDialectOf(reader.GetProviderName()));
  // Cleared even when the kind has no schemas, so in that case the list stays empty and the schema
  // read by GetDesign is empty.
  cbbSchema_->clear();
  if (!schemas) return;
  const TStringList names = reader.GetSchemaNames();
  for (const std::string& schema : names.Lines()) cbbSchema_->addItem(Q(schema));
  // Prefers the reader's CurrentSchema and falls back to the default schema when CurrentSchema is
  // empty.
  SelectSchema(reader.CurrentSchema.empty() ? reader.GetDefaultSchema() : reader.CurrentSchema);
}

void TCreateTableDlg::SelectSchema(const std::string& schema) {
  // MatchFixedString compares without regard to case, so "dbo" selects "DBO"; an unknown name
  // leaves the current selection as it was.
  const int index = cbbSchema_->findText(Q(schema), Qt::MatchFixedString);
  if (index >= 0) cbbSchema_->setCurrentIndex(index);
}

void TCreateTableDlg::SetTableName(const std::string& name) {
  // Requires a creator; the edit shows the creator's normalized form, not the raw name.
  edtTableName_->setText(Q(RequireCreator().NormalizeTableName(name)));
}

// Returned untrimmed; TCreateTableCommand::GetTableName trims it.
std::string TCreateTableDlg::GetTableName() const { return edtTableName_->text().toStdString(); }

void TCreateTableDlg::ClearGrids() {
  grdColumns_->ClearRows();
  grdIndexes_->ClearRows();
}

void TCreateTableDlg::AddColumnRow(const std::string& name, const std::string& type,
                                   const std::string& defaultValue, bool notNull, bool primaryKey,
                                   bool autoIncrement, TStringList& usedNames) {
  const TTableCreator& creator = RequireCreator();
  // Normalizes the name, then passes it with the creator's maximum name length and the names used
  // so far to FreeName, so that rows which normalize alike can still end up with different names.
  const std::string legal =
      TDDLNames::FreeName(creator.NormalizeFieldName(name), creator.GetMaxFieldNameLength(), usedNames);
  // Records the chosen name so that later rows of the same fill are checked against it.
  usedNames.Add(legal);
  const int row = grdColumns_->AddRow();
  const auto column = [this](const char* name) { return grdColumns_->ColumnByName(name); };
  grdColumns_->SetCellText(row, column(kClmFieldName), Q(legal));
  // An empty type falls back to the creator's default type.
  grdColumns_->SetCellText(row, column(kClmDataType), Q(type.empty() ? creator.DefaultType() : type));
  grdColumns_->SetCellText(row, column(kClmDefaultValue), Q(defaultValue));
  grdColumns_->SetChecked(row, column(kClmNotNull), notNull);
  grdColumns_->SetChecked(row, column(kClmPK), primaryKey);
  grdColumns_->SetChecked(row, column(kClmAutoInc), autoIncrement);
}

void TCreateTableDlg::FillFromFieldList() {
  ClearGrids();
  // One used-name list per fill, so names are kept apart only within this table.
  TStringList used;
  for (std::size_t i = 0; i < fieldList_.Count(); ++i) {
    // An entry that contains '=' is name=type: "ID=INTEGER" gives the name ID and the type
    // INTEGER, while a plain "NOTE" gives an empty type and therefore the default type.
    const bool typed = fieldList_[i].find('=') != std::string::npos;
    AddColumnRow(typed ? fieldList_.Name(i) : fieldList_[i], typed ? fieldList_.ValueFromIndex(i) : "", "",
                 false, false, false, used);
  }
  // Brings the Columns tab to the front after loading.
  ShowColumnsTab();
}

void TCreateTableDlg::LoadTableInfo(const TTableInfo& info) {
  const TTableCreator& creator = RequireCreator();
  // An empty schema keeps whatever SetReader selected.
  if (!info.Schema.empty()) SelectSchema(info.Schema);
  SetTableName(info.TableName);
  ClearGrids();
  TStringList used;
  for (const std::string& field : info.Fields.Lines()) {
    // Each attribute list is looked up by the field's name; the flag texts are turned into check
    // states with FlagTextToBool.
    AddColumnRow(field, info.FieldTypes.Value(field), info.DefaultValues.Value(field),
                 FlagTextToBool(info.NotNulls.Value(field)), FlagTextToBool(info.PrimaryKeys.Value(field)),
                 FlagTextToBool(info.AutoIncrements.Value(field)), used);
  }
  // Indexes are stored as name=column list; the index name is shown as given, while the names in
  // its column list are normalized.
  for (std::size_t i = 0; i < info.Indexes.Count(); ++i) {
    const std::string name = info.Indexes.Name(i);
    const int row = grdIndexes_->AddRow();
    grdIndexes_->SetCellText(row, grdIndexes_->ColumnByName(kClmIndexName), Q(name));
    grdIndexes_->SetCellText(row, grdIndexes_->ColumnByName(kClmColumns),
                             Q(NormalizedColumnList(creator, info.Indexes.ValueFromIndex(i))));
    grdIndexes_->SetCellText(row, grdIndexes_->ColumnByName(kClmIndexType),
                             info.IndexTypes.Value(name) == "UNIQUE" ? "UNIQUE" : "NON_UNIQUE");
  }
  ShowColumnsTab();
}

TTableDesign TCreateTableDlg::GetDesign() const {
  TTableDesign design;
  design.Schema = cbbSchema_->currentText().toStdString();
  design.TableName = GetTableName();
  // Reads every row, including those columns that are hidden by a zero width.
  for (int row = 0; row < grdColumns_->rowCount(); ++row) {
    design.Columns.push_back({Text(*grdColumns_, row, kClmFieldName), Text(*grdColumns_, row, kClmDataType),
                              Text(*grdColumns_, row, kClmDefaultValue), Checked(*grdColumns_, row, kClmNotNull),
                              Checked(*grdColumns_, row, kClmPK), Checked(*grdColumns_, row, kClmAutoInc)});
  }
  for (int row = 0; row < grdIndexes_->rowCount(); ++row) {
    design.Indexes.push_back({Text(*grdIndexes_, row, kClmIndexName), Text(*grdIndexes_, row, kClmColumns),
                              Text(*grdIndexes_, row, kClmIndexType)});
  }
  return design;
}

TTableInfo TCreateTableDlg::BuildTableInfo() const {
  // Built from a fresh GetDesign on every call, and told whether the creator supports indexes.
  return larkspan::BuildTableInfo(GetDesign(), RequireCreator().SupportsIndexes());
}

bool TCreateTableDlg::ValidateDesign() {
  // At most one fault comes back; the user corrects it and presses OK again, which checks the
  // design again.
  const std::optional<TDesignFault> fault = CheckTableDesign(GetDesign(), RequireCreator());
  if (!fault) return true;
  TUIServices::Messages().ShowMessage(fault->Message);
  FocusFault(*fault);
  return false;
}

void TCreateTableDlg::FocusFault(const TDesignFault& fault) {
  // A fault in the table name focuses the name edit and selects its text; any other place means
  // one of the grids.
  if (fault.Place == TDesignPlace::TableName) {
    edtTableName_->setFocus();
    edtTableName_->selectAll();
    return;
  }
  // Any place other than Columns is treated as the Indexes grid.
  const bool columns = fault.Place == TDesignPlace::Columns;
  TNamedColumnGrid& grid = columns ? *grdColumns_ : *grdIndexes_;
  pcTable_->setCurrentWidget(columns ? tsColumns_ : tsIndexes_);
  grid.setFocus();
  // A negative row only brings the grid forward; otherwise the cell in the fault's named column
  // becomes current.
  if (fault.Row >= 0) grid.setCurrentCell(fault.Row, grid.ColumnByName(Q(fault.GridColumn)));
}

bool TCreateTableDlg::CreateTable() {
  TTableCreator& creator = RequireCreator();
  // Rebuilt from the grids on every attempt and kept in a member, because the creator is given its
  // address.
  tableInfo_ = BuildTableInfo();
  creator.SetTableInfo(&tableInfo_);
  bool created = false;
  std::string failure;
  try {
    // A false return and an exception both count as failure; when there is an exception, its text
    // is added to the failure message.
    created = creator.CreateTable();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The statements as far as they were built, whatever the outcome.
  messageForm_->ShowSql(creator.GetSql());
  if (created) {
    messageForm_->ShowMessageText("Table created.", false);
  } else {
    messageForm_->ShowMessageText(failure.empty() ? "Table create failed." : "Table create failed.\n" + failure,
                                  true);
  }
  // Blocks until the user closes the message form; the designer then either closes or stays open,
  // depending on OkClicked.
  messageForm_->exec();
  // Once any attempt has succeeded, Result stays true, even if a later attempt fails.
  result_ = result_ || created;
  return created;
}

void TCreateTableDlg::OkClicked() {
  // A view-only dialog closes without validating or creating anything.
  if (viewOnly_) {
    accept();
    return;
  }
  // Accepts only when validation passes and the table was created; otherwise the dialog stays open
  // so the design can be changed.
  if (ValidateDesign() && CreateTable()) accept();
}

void TCreateTableDlg::ViewSql() {
  // The button text now names the view that is shown; clicking the button returns to the other
  // view.
  btnChangeView_->setText("View SQL");
  pnlDesign_->hide();
  pnlSql_->show();
  TTableCreator& creator = RequireCreator();
  tableInfo_ = BuildTableInfo();
  creator.SetTableInfo(&tableInfo_);
  // Only Prepare is called here, not CreateTable, so the statements are built for display without
  // being run.
  creator.Prepare();
  synSql_->setPlainText(Q(creator.GetSql()));
}

void TCreateTableDlg::ViewForm() {
  btnChangeView_->setText("View Form");
  pnlSql_->hide();
  pnlDesign_->show();
}

void TCreateTableDlg::ShowColumnsTab() { pcTable_->setCurrentWidget(tsColumns_); }

void TCreateTableDlg::ColumnEdited(int row, int column) {
  // Acts only when a NotNull box has just been cleared: the same row's primary-key and
  // auto-increment boxes are then cleared as well.
  if (grdColumns_->ColumnName(column) != kClmNotNull || grdColumns_->IsChecked(row, column)) return;
  grdColumns_->SetChecked(row, grdColumns_->ColumnByName(kClmPK), false);
  grdColumns_->SetChecked(row, grdColumns_->ColumnByName(kClmAutoInc), false);
}

void TCreateTableDlg::InsertColumn() { TGridRows::InsertAfterSelection(*grdColumns_); }

void TCreateTableDlg::DeleteColumn() {
  // A negative result means no row is selected; a message is shown and nothing is removed.
  const int row = TGridRows::SelectedRow(*grdColumns_);
  if (row < 0) {
    TUIServices::Messages().ShowMessage("Please select the COLUMN you want to delete.");
    return;
  }
  grdColumns_->removeRow(row);
}

void TCreateTableDlg::InsertIndex() { TGridRows::InsertAfterSelection(*grdIndexes_); }

void TCreateTableDlg::DeleteIndex() {
  // Same rule as DeleteColumn, applied to the indexes grid.
  const int row = TGridRows::SelectedRow(*grdIndexes_);
  if (row < 0) {
    TUIServices::Messages().ShowMessage("Please select the INDEX you want to delete.");
    return;
  }
  grdIndexes_->removeRow(row);
}

TTableCreator& TCreateTableDlg::RequireCreator() const {
  // Every path that depends on the builder goes through here, so a missing SetTableCreator shows
  // up as a logic_error.
  if (!creator_) throw std::logic_error("TCreateTableDlg: no table creator is set");
  return *creator_;
}

}  // namespace larkspan

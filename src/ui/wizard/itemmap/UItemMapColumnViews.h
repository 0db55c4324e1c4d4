#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/StringList.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/wizard/itemmap/UItemMapUIPackage.h"

namespace larkspan {

class TDBObjectFactory;
class TTableCreator;
struct TItemMapItem;

// The item grid's column positions.
enum TItemMapColumn { kIncludeColumn = 0, kSourceColumn = 1, kDestColumn = 2, kFieldsColumn = 3, kResultColumn = 4,
                      kRowsColumn = 5 };

// The source column: one row per source item, and which rows are included.
class TItemMapSourceColumnView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TItemMapSourceColumnView)
  // For table items every row is converted: the Include column and the
  // selection buttons are hidden.
  TItemMapSourceColumnView(TItemMapUIPackage& package, bool tableItems);

  // One included row per name.
  void Fill(const TStringList& names);
  // Fills an empty grid; otherwise includes exactly the rows named.
  void Check(const TStringList& names);
  TStringList CheckedNames() const;
  // Rows are chosen by the user only where the Include column shows: no
  // row included fails with "please select items".
  bool IsInputValid() override;

protected:
  ui::TNamedColumnGrid& Grid() const { return *package_.grdTables; }

private:
  void CheckAll(bool checked);

  TItemMapUIPackage& package_;
  bool tableItems_;
};

// Source tables: the "Source Item" button shows the table's rows.
class TTableItemMapSourceColumnView : public TItemMapSourceColumnView {
public:
  LARKSPAN_CLASS_NAME(TTableItemMapSourceColumnView)
  TTableItemMapSourceColumnView(TItemMapUIPackage& package, TDBObjectFactory& source);

  // The schema the source set chose.
  std::function<std::string()> SourceSchema;
  // The statement that shows a row's source table.
  std::string SourceDataSql(int row) const;

private:
  void ShowSourceData(int row);

  TDBObjectFactory& source_;
};

// The destination column: a table of the destination schema, or "To Be
// Created", per row.
class TTableItemMapDestColumnView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TTableItemMapDestColumnView)
  // Lists the tables of the target's default schema and maps the rows.
  TTableItemMapDestColumnView(TItemMapUIPackage& package, TDBObjectFactory& target);
  ~TTableItemMapDestColumnView() override;

  // The schema the destination set chose.
  std::function<std::string()> DestSchema;

  // The tables offered, followed by "To Be Created".
  void SetDestTables(const TStringList& tables);
  const TStringList& DestTables() const { return tables_; }
  // Lists the tables of DestSchema anew.
  void RefreshDestTables();
  // Each row: its source's table, else the table of its normalised name,
  // else "To Be Created"; the row is included. Only with rows and tables.
  void AutoMapDestItems();
  // The rows' choices from the entries (see the item map page's load rule).
  void LoadItems(const std::vector<TItemMapItem>& items);
  std::vector<TItemMapItem> SaveItems() const;
  // Selects `name` in the row, adding it to the tables when missing.
  void SelectDest(int row, const std::string& name);
  std::string DestName(int row) const;
  std::string SourceName(int row) const;
  bool IsIncluded(int row) const;
  int RowCount() const;
  // Whether the row's destination is a table (not "To Be Created", not
  // empty).
  bool HasExistingDest(int row) const;

  // An included row without destination: "please config dest table #n";
  // no row included: "please select tables".
  bool IsInputValid() override;
  std::string DestDataSql(int row) const;

private:
  ui::TNamedColumnGrid& Grid() const { return *package_.grdTables; }
  void ShowDestData(int row);

  TItemMapUIPackage& package_;
  TDBObjectFactory& target_;
  std::unique_ptr<TTableCreator> tableCreator_;
  TStringList tables_;
};

// The Fields column: a click asks for the row's field map.
class TItemMapFiledsConfigColumnView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TItemMapFiledsConfigColumnView)
  explicit TItemMapFiledsConfigColumnView(TItemMapUIPackage& package);

  std::function<void(int row)> OnFieldsClicked;
  // Focuses the grid on the row.
  void SelectRow(int row);

private:
  TItemMapUIPackage& package_;
};

// Focuses the item grid on the row (none for -1).
void FocusItemRow(ui::TNamedColumnGrid& grid, int row);

}  // namespace larkspan

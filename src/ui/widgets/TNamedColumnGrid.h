#pragma once

#include <QIcon>
#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace larkspan::ui {

// What a grid column holds and how it is edited.
enum class TGridColumnKind {
  CheckBox,  // a centred check box; a click anywhere in the cell toggles it
  Text,      // free text
  List,      // a drop-down list: one of the column's items
  ComboBox,  // a drop-down of the column's items that also takes free text
  Button,    // the cell's text drawn as a button; a click fires buttonClicked
  Image,     // the column's image; a click fires imageClicked
};

// A grid whose columns are declared with a name and a kind and found by
// name, so page code does not depend on column positions. A column of
// width 0 is hidden.
class TNamedColumnGrid : public QTableWidget {
  Q_OBJECT
public:
  explicit TNamedColumnGrid(QWidget* parent = nullptr);

  // Appends a column; returns its position.
  int AddColumn(const QString& name, const QString& header, TGridColumnKind kind);
  // -1 when no column has that name.
  int FindColumn(const QString& name) const;
  // Fails with "Can not find column '<name>' in '<grid name>'".
  int ColumnByName(const QString& name) const;
  QString ColumnName(int column) const;
  TGridColumnKind ColumnKind(int column) const;

  // The choices of a List or ComboBox column.
  void SetColumnItems(int column, const QStringList& items);
  QStringList ColumnItems(int column) const;
  void SetColumnImage(int column, const QIcon& image);
  QIcon ColumnImage(int column) const;
  void SetColumnReadOnly(int column, bool readOnly);

  // Width 0 hides the column; any other width shows it at that width.
  void SetColumnWidth(int column, int width);
  // 0 while hidden.
  int ColumnWidth(int column) const;

  // Appends a row with an empty cell of its column's kind in every column
  // (check boxes unchecked); returns its position.
  int AddRow();
  void ClearRows();

  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString& text);
  bool IsChecked(int row, int column) const;
  void SetChecked(int row, int column, bool checked);

signals:
  void buttonClicked(int row, int column);
  void imageClicked(int row, int column);
  // The user changed a cell (a check box, a choice or a text).
  void cellEdited(int row, int column);

private:
  struct TColumn {
    QString name;
    TGridColumnKind kind;
    QStringList items;
    QIcon image;
    bool readOnly = false;
  };

  // Both fail on a position outside the columns.
  const TColumn& Column(int column) const;
  TColumn& ColumnAt(int column);
  QTableWidgetItem* NewCell(const TColumn& column) const;
  QTableWidgetItem* Cell(int row, int column) const;
  void CellClicked(int row, int column);

  std::vector<TColumn> columns_;
  bool filling_ = false;  // changes made by code, not by the user
};

}  // namespace larkspan::ui

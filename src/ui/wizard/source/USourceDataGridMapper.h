#pragma once

class QString;
class QTableWidget;

namespace larkspan {

class TSourceOptions;

// Shows the sample rows a source read last in a string grid: row 0 holds
// the column names, column 0 the row numbers.
class TSourceDataGridMapper {
public:
  static constexpr int kMaxColumnWidth = 200;

  TSourceDataGridMapper(QTableWidget& grid, const TSourceOptions& options);

  void FillGrid();

private:
  // The width a text of `length` characters asks for.
  int TextWidth(int length) const;
  void SetCell(int row, int column, const QString& text);

  QTableWidget& grid_;
  const TSourceOptions& options_;
};

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>

class QWidget;

namespace larkspan {

class TCreateTableDlg;
class TDBObjectFactory;
class TTableCreator;

// The object browser's "View Table Struct" for one side: the designer in
// view-only mode, kept for the side's life and filled anew for each table.
class TTableStructViewer {
public:
  explicit TTableStructViewer(TDBObjectFactory& side, QWidget* parent = nullptr);
  ~TTableStructViewer();
  TTableStructViewer(const TTableStructViewer&) = delete;
  TTableStructViewer& operator=(const TTableStructViewer&) = delete;

  // Shows the table's description modally.
  void Show(const std::string& schema, const std::string& table);

private:
  TDBObjectFactory& side_;
  std::unique_ptr<TTableCreator> creator_;
  std::unique_ptr<TCreateTableDlg> dialog_;
};

}  // namespace larkspan

#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QToolBar;

namespace larkspan {

class TDBObjectFactory;
class TPanDBGrid;

// The modal data viewer: the rows of one statement of one side, read as
// the grid needs them, with the record count under the grid when the
// statement can be counted.
class TViewDataForm : public QDialog {
  Q_OBJECT
public:
  explicit TViewDataForm(QWidget* parent = nullptr);
  ~TViewDataForm() override;

  void SetSide(TDBObjectFactory& side) { side_ = &side; }
  // Opens the statement into the grid (the viewer's state while shown).
  void OpenQuery(const std::string& sql);
  // OpenQuery, shown modally; the query is closed afterwards.
  bool ShowQueryData(const std::string& sql);
  void CloseQuery();

  TPanDBGrid& Grid() const { return *grdData_; }
  QString CountText() const;

private:
  // The number of rows of sql, or -1 when counting fails.
  long long CountRows(const std::string& sql);
  void MoveTo(int row);

  TDBObjectFactory* side_ = nullptr;
  QToolBar* dbnvgr1_;
  QLabel* txtCount_;
  QPushButton* btnClose_;
  TPanDBGrid* grdData_;
};

}  // namespace larkspan

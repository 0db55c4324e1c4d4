#pragma once

#include <QTableView>
#include <memory>

#include "platform/data/Query.h"

namespace larkspan::ui {

class TDataSetModel;

// A read-only grid over the rows of a query, read block by block as the
// user scrolls down. The SQL window's result grid and the data viewers
// build on it.
class TDBGrid : public QTableView {
  Q_OBJECT
public:
  static constexpr int MaxInitialColumnWidth = 200;

  explicit TDBGrid(QWidget* parent = nullptr);

  // Shows the rows of an open query; the grid owns it from now on.
  void SetQuery(std::unique_ptr<data::TQuery> query);
  void Close();
  TDataSetModel* DataSet() const { return model_; }

private:
  TDataSetModel* model_;
};

}  // namespace larkspan::ui

#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/data/Query.h"

namespace larkspan::ui {

// The rows of an open query as a table model that reads them on demand:
// the first block when the query is set, each further block when a view
// scrolls to the end (canFetchMore/fetchMore). The query reads forward only,
// so fetched rows are kept. NULL reads as NullText in grey italics and as
// true under IsNullRole; binary values show as hexadecimal text.
class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int DefaultBlockRows = 50;
  static constexpr int IsNullRole = Qt::UserRole + 1;
  static QString NullText() { return QStringLiteral("(null)"); }

  explicit TDataSetModel(QObject* parent = nullptr);
  ~TDataSetModel() override;

  // Takes an open query (its first row current) and reads its first block.
  void SetQuery(std::unique_ptr<data::TQuery> query);
  // Drops the rows and closes the query.
  void Close();
  data::TQuery* Query() const { return query_.get(); }

  void SetBlockRows(int rows) { blockRows_ = rows > 0 ? rows : DefaultBlockRows; }
  int BlockRows() const { return blockRows_; }
  // True once every row of the query is read.
  bool AllFetched() const { return !query_ || query_->Eof(); }
  // The message of the error that ended fetching, if any.
  const QString& FetchError() const { return fetchError_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

signals:
  // Reading the next rows failed; the rows read so far stay.
  void fetchFailed(const QString& message);

private:
  using TRow = std::vector<std::optional<QString>>;

  TRow CurrentRow();

  std::unique_ptr<data::TQuery> query_;
  QStringList headers_;
  std::vector<TRow> rows_;
  int blockRows_ = DefaultBlockRows;
  QString fetchError_;
};

}  // namespace larkspan::ui

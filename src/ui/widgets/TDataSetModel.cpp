/*
 * Turns the rows of a forward-reading query into a Qt table model. SetQuery and Close reset the
 * model. fetchMore copies the current row's field values into rows_ as text, up to blockRows_
 * rows, advancing the query after each row. canFetchMore lets a view ask for the next block while
 * the query is active, not at its end, and no fetch has failed. Column headers are the field
 * names, taken once when the query is set, and each cell holds either its display text or no value
 * for NULL.
 */
#include "ui/widgets/TDataSetModel.h"

#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QPalette>
#include <exception>

namespace larkspan::ui {

namespace {

// These field types are shown as hexadecimal instead of being decoded as UTF-8 text.
bool IsBinary(data::TFieldType type) {
  using data::TFieldType;
  return type == TFieldType::ftBytes || type == TFieldType::ftVarBytes || type == TFieldType::ftBlob ||
         type == TFieldType::ftGraphic || type == TFieldType::ftTypedBinary || type == TFieldType::ftOraBlob;
}

QString DisplayText(const data::TField& field) {
  if (IsBinary(field.DataType())) {
    const std::string_view bytes = field.AsBytes();
    // The bytes 0x0a and 0xff, for example, show as "0AFF".
    return QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex()).toUpper();
  }
  const std::string_view text = field.AsText();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel() = default;

void TDataSetModel::SetQuery(std::unique_ptr<data::TQuery> query) {
  beginResetModel();
  // Rows, headers and any old error are cleared inside the reset, so a view never sees the old
  // query's rows under the new headers.
  rows_.clear();
  headers_.clear();
  fetchError_.clear();
  query_ = std::move(query);
  if (query_)
    for (std::size_t i = 0; i < query_->FieldCount(); ++i) headers_ << QString::fromStdString(query_->Field(i).Name());
  endResetModel();
  // The first block is read at once so a view shows rows without scrolling. A null query, or one
  // already at its end, reads nothing.
  if (canFetchMore({})) fetchMore({});
}

void TDataSetModel::Close() {
  beginResetModel();
  rows_.clear();
  headers_.clear();
  fetchError_.clear();
  if (query_) query_->Close();
  query_.reset();
  endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(headers_.size()); }

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  // An index outside the rows or columns held gives an empty value rather than reading past rows_.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const std::optional<QString>& value = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      return value ? *value : NullText();
    case Qt::EditRole:
      // EditRole keeps NULL apart from an empty string: NULL gives an invalid QVariant.
      return value ? QVariant(*value) : QVariant();
    case IsNullRole:
      return !value.has_value();
    case Qt::ForegroundRole:
      // NULL cells use the disabled text colour of the default palette.
      return value ? QVariant() : QVariant(QBrush(QPalette().color(QPalette::Disabled, QPalette::Text)));
    case Qt::FontRole: {
      if (value) return {};
      QFont font;
      font.setItalic(true);
      return font;
    }
    default:
      return {};
  }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1, so section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  return section >= 0 && section < headers_.size() ? QVariant(headers_.at(section)) : QVariant();
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const {
  // A non-empty fetchError_ stops all further reads until SetQuery or Close clears it.
  return !parent.isValid() && query_ && query_->Active() && !query_->Eof() && fetchError_.isEmpty();
}

TDataSetModel::TRow TDataSetModel::CurrentRow() {
  TRow row;
  // Reads the fields of the query's current row; the caller advances the query.
  row.reserve(query_->FieldCount());
  for (std::size_t i = 0; i < query_->FieldCount(); ++i) {
    const data::TField& field = query_->Field(i);
    row.push_back(field.IsNull() ? std::nullopt : std::optional<QString>(DisplayText(field)));
  }
  return row;
}

void TDataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // Read the block first: a view must not see rows announced that a failed
  // read then never delivers. Errors stop here; they must not unwind
  // through the view's event handling.
  std::vector<TRow> block;
  try {
    // With blockRows_ at 50 and 120 rows, three calls bring 50, 50 and 20 rows. The third ends at
    // Eof, so canFetchMore becomes false.
    while (static_cast<int>(block.size()) < blockRows_ && !query_->Eof()) {
      block.push_back(CurrentRow());
      query_->Next();
    }
  } catch (const std::exception& error) {
    // Only std::exception is caught here. The rows read before the error are still inserted below.
    fetchError_ = QString::fromUtf8(error.what());
  }
  if (!block.empty()) {
    const int first = rowCount();
    // The block is appended after the existing rows. With 50 rows held and a block of 20, it
    // becomes rows 50 to 69.
    beginInsertRows({}, first, first + static_cast<int>(block.size()) - 1);
    for (TRow& row : block) rows_.push_back(std::move(row));
    endInsertRows();
  }
  // The signal is emitted after the rows are inserted, so a handler already sees them.
  if (!fetchError_.isEmpty()) emit fetchFailed(fetchError_);
}

}  // namespace larkspan::ui

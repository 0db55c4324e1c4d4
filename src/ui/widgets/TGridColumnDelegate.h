#pragma once

#include <QStyledItemDelegate>

namespace larkspan::ui {

class TNamedColumnGrid;

// Draws and edits the cells of a TNamedColumnGrid by their column's kind:
// centred check boxes toggled by a click in the cell, drop-downs for list
// and combo-box columns, buttons and images.
class TGridColumnDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TGridColumnDelegate(TNamedColumnGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
  void PaintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void PaintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void PaintImage(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

  TNamedColumnGrid* grid_;
};

}  // namespace larkspan::ui

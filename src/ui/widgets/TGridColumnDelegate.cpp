/*
 * Paints and edits TNamedColumnGrid cells by the kind the grid reports for each column. CheckBox,
 * Button and Image cells are painted here, and other kinds fall back to QStyledItemDelegate.
 * editorEvent toggles check boxes by writing CheckStateRole to the model. List and ComboBox cells
 * get a QComboBox editor filled with the column's items, and its text goes back to the model under
 * EditRole. The grid is both the delegate's parent and its source of column kinds, items and
 * images.
 */
#include "ui/widgets/TGridColumnDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/TNamedColumnGrid.h"

namespace larkspan::ui {

namespace {

// List and ComboBox both get a combo editor; they differ only in whether it is editable.
bool IsDropDown(TGridColumnKind kind) {
  return kind == TGridColumnKind::List || kind == TGridColumnKind::ComboBox;
}

const QStyle* StyleOf(const QStyleOptionViewItem& option) {
  // When the option carries no widget, the application style is used.
  return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

TGridColumnDelegate::TGridColumnDelegate(TNamedColumnGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void TGridColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  switch (grid_->ColumnKind(index.column())) {
    case TGridColumnKind::CheckBox:
      PaintCheckBox(painter, option, index);
      break;
    case TGridColumnKind::Button:
      PaintButton(painter, option, index);
      break;
    case TGridColumnKind::Image:
      PaintImage(painter, option, index);
      break;
    default:
      QStyledItemDelegate::paint(painter, option, index);
      break;
  }
}

void TGridColumnDelegate::PaintCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // The standard indicator and text are removed so only the cell background and selection are
  // drawn, which leaves the centred box drawn below as the only check mark.
  background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  background.text.clear();
  const QStyle* style = StyleOf(option);
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

  QStyleOptionButton box;
  // The style supplies the indicator's size, and the box is then moved to the centre of the cell.
  box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
  box.rect.moveCenter(option.rect.center());
  box.state = QStyle::State_Enabled;
  // Only Qt::Checked maps to State_On, so a partially checked value is drawn as unchecked.
  box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

void TGridColumnDelegate::PaintButton(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QStyleOptionButton button;
  // The button is inset by one pixel on each side so neighbouring buttons do not touch.
  button.rect = option.rect.adjusted(1, 1, -1, -1);
  button.text = index.data(Qt::DisplayRole).toString();
  button.state = QStyle::State_Enabled | QStyle::State_Raised;
  StyleOf(option)->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

void TGridColumnDelegate::PaintImage(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
  background.icon = QIcon();
  background.features &= ~QStyleOptionViewItem::HasDecoration;
  StyleOf(option)->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
  const QIcon image = grid_->ColumnImage(index.column());
  if (image.isNull()) return;
  // A 60 by 22 cell, for example, gives an 18-pixel square centred in the cell. A cell 4 pixels or
  // less in either direction gets no image.
  const int side = qMin(option.rect.width(), option.rect.height()) - 4;
  if (side <= 0) return;
  QRect target(0, 0, side, side);
  target.moveCenter(option.rect.center());
  image.paint(painter, target);
}

bool TGridColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
  // Columns of any other kind keep the default event handling.
  if (grid_->ColumnKind(index.column()) != TGridColumnKind::CheckBox)
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  bool toggle = false;
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A click toggles on the release, not the press, and only when the release is inside the cell.
    toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
  } else if (event->type() == QEvent::KeyPress) {
    toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    return true;  // a double click is two toggles, not an edit
  }
  // Presses, other keys and all other events are not consumed.
  if (!toggle) return false;
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // Any state other than Checked becomes Checked.
  return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QWidget* TGridColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  const TGridColumnKind kind = grid_->ColumnKind(index.column());
  // Text columns and the other kinds use the default editor.
  if (!IsDropDown(kind)) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = new QComboBox(parent);
  combo->addItems(grid_->ColumnItems(index.column()));
  // Only a ComboBox column takes free text.
  combo->setEditable(kind == TGridColumnKind::ComboBox);
  return combo;
}

void TGridColumnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return QStyledItemDelegate::setEditorData(editor, index);
  const QString text = index.data(Qt::EditRole).toString();
  if (combo->isEditable())
    combo->setCurrentText(text);
  else
    combo->setCurrentIndex(combo->findText(text));
}

void TGridColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return QStyledItemDelegate::setModelData(editor, model, index);
  // A list column keeps its value when nothing was chosen.
  if (!combo->isEditable() && combo->currentIndex() < 0) return;
  // An editable combo writes whatever text it shows, including an empty text.
  model->setData(index, combo->currentText(), Qt::EditRole);
}

}  // namespace larkspan::ui

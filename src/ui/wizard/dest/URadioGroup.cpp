/*
 * Keeps the radio buttons in a QButtonGroup whose ids are their positions, so index and id lookups
 * agree, and forwards the group's idClicked as itemClicked.
 */
#include "ui/wizard/dest/URadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace larkspan {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
  new QVBoxLayout(this);
  // Only clicks reach itemClicked; choices made by SetItemIndex do not emit it.
  connect(&buttons_, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

void TRadioGroup::SetItems(const QStringList& items) {
  // Old buttons are taken out of the group and deleted before the new ones get ids 0 to n-1.
  for (QAbstractButton* button : buttons_.buttons()) {
    buttons_.removeButton(button);
    delete button;
  }
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    layout()->addWidget(button);
  }
}

QStringList TRadioGroup::Items() const {
  QStringList items;
  for (QAbstractButton* button : buttons_.buttons()) items << button->text();
  return items;
}

int TRadioGroup::ItemIndex() const { return buttons_.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  // An index with no button, such as -1, falls through and unchecks every button.
  if (QAbstractButton* button = buttons_.button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; unchecking needs it off.
  buttons_.setExclusive(false);
  for (QAbstractButton* checked : buttons_.buttons()) checked->setChecked(false);
  buttons_.setExclusive(true);
}

QString TRadioGroup::ItemText() const {
  const QAbstractButton* button = buttons_.checkedButton();
  return button ? button->text() : QString();
}

}  // namespace larkspan

/*
 * Editable combo box that runs OnDropDown, when it is set, before showing its list, so the handler
 * can refill the items first.
 */
#include "ui/logon/UDatabaseComboBox.h"

namespace larkspan {

TDatabaseComboBox::TDatabaseComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void TDatabaseComboBox::showPopup() {
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

}  // namespace larkspan

#pragma once

#include <QComboBox>
#include <functional>

namespace larkspan {

// An editable combo box that asks for its items just before its list drops
// down, so the server is only asked when the user wants the list.
class TDatabaseComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TDatabaseComboBox(QWidget* parent = nullptr);

  // Called before the list shows; it must not throw.
  std::function<void()> OnDropDown;

  void showPopup() override;
};

}  // namespace larkspan

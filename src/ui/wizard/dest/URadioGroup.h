#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace larkspan {

// A framed column of radio buttons of which at most one is chosen, chosen
// and read by position or by caption.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  void SetItems(const QStringList& items);
  QStringList Items() const;
  // -1 when none is chosen.
  int ItemIndex() const;
  // -1 chooses none.
  void SetItemIndex(int index);
  // The caption of the chosen item; empty when none is chosen.
  QString ItemText() const;

signals:
  // The user chose an item.
  void itemClicked(int index);

private:
  QButtonGroup buttons_;
};

}  // namespace larkspan

#pragma once

#include <QListWidget>
#include <QStringList>

namespace larkspan::ui {

// The step list at the left of a wizard's pages: one entry per step with a
// caption and comment lines; the current step (ItemIndex) is highlighted.
// The wizard moves the highlight; the user cannot select steps.
class TWizardStepList : public QListWidget {
  Q_OBJECT
public:
  explicit TWizardStepList(QWidget* parent = nullptr);

  void AddStep(const QString& caption, const QStringList& comments = {});
  void ClearSteps();
  int StepCount() const { return count(); }
  QString StepCaption(int step) const;
  QStringList StepComments(int step) const;

  // -1 for none. An index outside the steps highlights none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  bool IsHighlighted(int step) const;

private:
  void Decorate(int step);

  int itemIndex_ = -1;
};

}  // namespace larkspan::ui

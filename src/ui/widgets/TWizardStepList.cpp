/*
 * A read-only QListWidget of wizard steps. Each item keeps its caption and comment lines in custom
 * data roles and displays them joined by newlines. The current step is drawn by Decorate through
 * the item's font and brushes, since selection is switched off. SetItemIndex redecorates only the
 * old and the new step.
 */
#include "ui/widgets/TWizardStepList.h"

namespace larkspan::ui {

namespace {
// Keeping caption and comments in their own roles lets StepCaption and StepComments return them
// apart from the joined display text.
constexpr int kCaptionRole = Qt::UserRole;
constexpr int kCommentsRole = Qt::UserRole + 1;
}  // namespace

TWizardStepList::TWizardStepList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(true);
  setSpacing(2);
}

void TWizardStepList::AddStep(const QString& caption, const QStringList& comments) {
  auto* entry = new QListWidgetItem(this);
  entry->setData(kCaptionRole, caption);
  entry->setData(kCommentsRole, comments);
  // Caption "Source" with comments {"a","b"} displays as three lines: "Source", "a", "b".
  entry->setText(comments.isEmpty() ? caption : caption + '\n' + comments.join('\n'));
  // Enabled only, so the item can be neither selected nor edited.
  entry->setFlags(Qt::ItemIsEnabled);
  // If itemIndex_ was set ahead to this row before the step existed, the new step comes out
  // highlighted.
  Decorate(count() - 1);
}

void TWizardStepList::ClearSteps() {
  clear();
  itemIndex_ = -1;
}

// step must lie in 0..StepCount()-1.
QString TWizardStepList::StepCaption(int step) const { return item(step)->data(kCaptionRole).toString(); }

QStringList TWizardStepList::StepComments(int step) const {
  return item(step)->data(kCommentsRole).toStringList();
}

void TWizardStepList::SetItemIndex(int index) {
  const int old = itemIndex_;
  itemIndex_ = index;
  // Redecorated after itemIndex_ changes, so IsHighlighted now reports the old step as plain.
  if (old >= 0 && old < count()) Decorate(old);
  if (index >= 0 && index < count()) {
    Decorate(index);
    scrollToItem(item(index));
  }
}

bool TWizardStepList::IsHighlighted(int step) const { return step == itemIndex_ && step >= 0 && step < count(); }

void TWizardStepList::Decorate(int step) {
  QListWidgetItem* entry = item(step);
  const bool current = IsHighlighted(step);
  QFont font = this->font();
  font.setBold(current);
  entry->setFont(font);
  // An empty QBrush restores the style's default colours.
  entry->setBackground(current ? palette().brush(QPalette::Highlight) : QBrush());
  entry->setForeground(current ? palette().brush(QPalette::HighlightedText) : QBrush());
}

}  // namespace larkspan::ui

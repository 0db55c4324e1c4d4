/*
 * Counts the items that did not fail on a bar of the run page, showing progress once an item has
 * both a name and a destination.
 */
#include "convert/run/UProgressBatchOutputer.h"

#include "convert/run/UTickCount.h"

namespace larkspan {

void TProgressBatchOutputer::Bind(TProgressDisplay* display, const std::string& unitWord) {
  monitor_.Bind(display);
  monitor_.Unit = unitWord;
  // Step 1: every item done moves the bar.
  monitor_.SetStep(1);
}

void TProgressBatchOutputer::Start() {
  monitor_.Reset();
  monitor_.StartTick = TickCount();
  item_.clear();
  dest_.clear();
  done_ = 0;
  rows_ = 0;
}

void TProgressBatchOutputer::SetItemCount(std::int64_t count) {
  monitor_.SetTotal(count);
  itemCount_ = count;
}

void TProgressBatchOutputer::BeginItem(const std::string& name) {
  item_ = name;
  dest_.clear();
  rows_ = 0;
}

void TProgressBatchOutputer::SetItemStatus(const std::string& status) {
  // Any status text other than "Failed" counts the item as done.
  if (status != "Failed") ++done_;
  Update();
}

void TProgressBatchOutputer::SetItemRows(std::int64_t count) {
  rows_ = count;
  Update();
}

void TProgressBatchOutputer::SetItemDest(const std::string& name) {
  dest_ = name;
  Update();
}

void TProgressBatchOutputer::EndItems(std::int64_t total) {
  monitor_.AppendStatusText("Total Records: " + std::to_string(total));
}

void TProgressBatchOutputer::Update() {
  // BeginItem clears the destination, so no progress shows for an item until SetItemDest names it.
  if (!item_.empty() && !dest_.empty()) monitor_.Progress(done_);
}

}  // namespace larkspan

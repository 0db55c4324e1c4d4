#pragma once

#include <cstdint>
#include <string>

#include "convert/run/UBatchOutputer.h"
#include "convert/run/UGUIProgressMonitor.h"

namespace larkspan {

class TProgressDisplay;

// A second progress bar of the run page that counts the items that did not
// fail.
class TProgressBatchOutputer : public TBatchOutputer {
public:
  // Not owned; unitWord follows the counts ("tables").
  void Bind(TProgressDisplay* display, const std::string& unitWord);

  const TGUIProgressMonitor& Monitor() const { return monitor_; }
  std::int64_t DoneCount() const { return done_; }
  std::int64_t ItemCount() const { return itemCount_; }
  std::int64_t ItemRows() const { return rows_; }

  void BeginItem(const std::string& name) override;
  void SetItemStatus(const std::string& status) override;
  void SetItemRows(std::int64_t count) override;
  void SetItemDest(const std::string& name) override;
  void Start() override;
  void SetItemCount(std::int64_t count) override;
  void EndItems(std::int64_t total) override;

private:
  void Update();

  TGUIProgressMonitor monitor_;
  std::string item_;
  std::string dest_;
  std::int64_t rows_ = 0;
  std::int64_t done_ = 0;
  std::int64_t itemCount_ = 0;
};

}  // namespace larkspan

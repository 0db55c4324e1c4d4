#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/run/UBatchOutputer.h"
#include "convert/run/UConvertOutputer.h"
#include "log/ULogger.h"

namespace larkspan {

class TConvertStatus;

// Keeps what an item run on a worker thread tells, in order, until the item
// ends: its output lines, the status events that write lines (error, stop
// message, end, each with the status as it was then), its batch report, and
// the log messages made on the thread meanwhile (while DivertLog's result
// lives). Replay hands all of it to the run's outputers in one piece, so
// the lines of an item stay together.
//
// Start and progress events write no line: they go on at once to
// OnLiveStatus (progress every kLiveProgressRows rows), for a display that
// follows the rows.
class TItemOutputRecorder : public TConvertOutputer, public TBatchOutputer {
 public:
  static constexpr std::int64_t kLiveProgressRows = 500;

  // On the recording thread; `start` tells a start from progress. The
  // callee serialises with the run's other threads.
  std::function<void(const TConvertStatus& status, bool start)> OnLiveStatus;

  TItemOutputRecorder();
  ~TItemOutputRecorder() override;

  void Output(const std::string& text) override;

  void BeginItem(const std::string& name) override;
  void SetItemStatus(const std::string& status) override;
  void SetItemRows(std::int64_t count) override;
  void SetItemDest(const std::string& name) override;
  // The run's calls, not an item's: the run makes them itself.
  void Start() override {}
  void SetItemCount(std::int64_t) override {}
  void EndItems(std::int64_t) override {}

  // Records the calling thread's log messages while the result lives.
  std::unique_ptr<TThreadLogDiversion> DivertLog();

  // Writes what was recorded, in order, and forgets it: lines to
  // `outputer`, status events through `status` (the status `outputer`
  // follows, given the recorded values first), the batch report to `batch`,
  // log messages to their loggers. Either outputer may be null.
  void Replay(TConvertOutputer* outputer, TBatchOutputer* batch, TConvertStatus& status);

 protected:
  void DoError() override;
  void DoMessage() override;
  void DoStart() override;
  void DoProgress() override;
  void DoEnd() override;

 private:
  struct TEntry;

  TEntry& Add(int kind, const std::string& text);
  void AddStatusEvent(int kind);

  std::vector<TEntry> entries_;
  std::int64_t rowsSinceLive_ = 0;
};

}  // namespace larkspan

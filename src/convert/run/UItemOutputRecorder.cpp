/*
 * Turns each output, batch-report, log and status call of an item into a tagged TEntry appended by
 * Add, and Replay later dispatches the list in recorded order to the given outputers and status.
 * Status events keep a copy of the whole status of that moment, while start and progress go
 * straight on to OnLiveStatus instead.
 */
#include "convert/run/UItemOutputRecorder.h"

#include "convert/run/UConvertStatus.h"

namespace larkspan {

namespace {

enum TKind : int { kLine, kLog, kError, kMessage, kEnd, kBeginItem, kItemStatus, kItemRows, kItemDest };

}  // namespace

struct TItemOutputRecorder::TEntry {
  int Kind = kLine;
  std::string Text;
  TLogger* Logger = nullptr;
  TLogLevel Level = TLogLevel::Debug;
  std::int64_t Number = 0;
  std::unique_ptr<TConvertStatus> Status;
};

TItemOutputRecorder::TItemOutputRecorder() = default;

TItemOutputRecorder::~TItemOutputRecorder() = default;

// The returned reference is valid only until the next Add, since emplace_back can move the
// entries, so callers set the extra fields at once.
TItemOutputRecorder::TEntry& TItemOutputRecorder::Add(int kind, const std::string& text) {
  TEntry& entry = entries_.emplace_back();
  entry.Kind = kind;
  entry.Text = text;
  return entry;
}

void TItemOutputRecorder::Output(const std::string& text) { Add(kLine, text); }

void TItemOutputRecorder::BeginItem(const std::string& name) { Add(kBeginItem, name); }

void TItemOutputRecorder::SetItemStatus(const std::string& status) { Add(kItemStatus, status); }

void TItemOutputRecorder::SetItemRows(std::int64_t count) { Add(kItemRows, {}).Number = count; }

void TItemOutputRecorder::SetItemDest(const std::string& name) { Add(kItemDest, name); }

// The callback keeps this, so the recorder must outlive the returned diversion; each message
// stores its logger and level for Replay.
std::unique_ptr<TThreadLogDiversion> TItemOutputRecorder::DivertLog() {
  return std::make_unique<TThreadLogDiversion>([this](TLogger& logger, TLogLevel level, const std::string& msg) {
    TEntry& entry = Add(kLog, msg);
    entry.Logger = &logger;
    entry.Level = level;
  });
}

// A copy of the status as it is now, so Replay fires each event with the values it had when
// recorded, not later ones.
void TItemOutputRecorder::AddStatusEvent(int kind) {
  auto status = std::make_unique<TConvertStatus>();
  status->AssignValues(CurrentStatus());
  Add(kind, {}).Status = std::move(status);
}

void TItemOutputRecorder::DoError() { AddStatusEvent(kError); }

void TItemOutputRecorder::DoMessage() { AddStatusEvent(kMessage); }

void TItemOutputRecorder::DoEnd() { AddStatusEvent(kEnd); }

void TItemOutputRecorder::DoStart() {
  rowsSinceLive_ = 0;
  if (OnLiveStatus) OnLiveStatus(CurrentStatus(), true);
}

// Only every kLiveProgressRows-th call goes on: calls 1 to 499 return, the 500th resets the
// counter and reports; DoStart restarts the count.
void TItemOutputRecorder::DoProgress() {
  if (++rowsSinceLive_ < kLiveProgressRows) return;
  rowsSinceLive_ = 0;
  if (OnLiveStatus) OnLiveStatus(CurrentStatus(), false);
}

void TItemOutputRecorder::Replay(TConvertOutputer* outputer, TBatchOutputer* batch, TConvertStatus& status) {
  // Written on this thread as they are, not recorded again.
  const TThreadLogDiversion writeThrough({});
  // Swapped out first, so the recorder is empty afterwards even when an outputer throws midway,
  // and the remaining entries are then dropped.
  std::vector<TEntry> entries;
  entries.swap(entries_);
  for (const TEntry& entry : entries) {
    switch (entry.Kind) {
      case kLine:
        if (outputer) outputer->Output(entry.Text);
        break;
      case kLog:
        entry.Logger->Log(entry.Level, entry.Text);
        break;
      case kError:
      case kMessage:
      case kEnd:
        status.AssignValues(*entry.Status);
        if (entry.Kind == kError) status.FireError();
        if (entry.Kind == kMessage) status.FireMessage();
        if (entry.Kind == kEnd) status.FireEnd();
        break;
      case kBeginItem:
        if (batch) batch->BeginItem(entry.Text);
        break;
      case kItemStatus:
        if (batch) batch->SetItemStatus(entry.Text);
        break;
      case kItemRows:
        if (batch) batch->SetItemRows(entry.Number);
        break;
      case kItemDest:
        if (batch) batch->SetItemDest(entry.Text);
        break;
    }
  }
}

}  // namespace larkspan

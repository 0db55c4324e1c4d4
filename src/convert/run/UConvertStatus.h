#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace larkspan {

// The counters of one item's run, read by the outputers, and the events
// that tell them about it. An event without a handler is skipped.
class TConvertStatus {
public:
  using TStatusEvent = std::function<void()>;

  // Rows expected; -1 when counting them failed.
  std::int64_t TotalRows = 0;
  // Rows taken through the row loop without an error.
  std::int64_t ConvertedRows = 0;
  // Rows that failed (read, value or write error).
  std::int64_t ErrorCount = 0;
  // Converted rows the destination did not take, without an error: a
  // duplicate key when appending, an update key that matched no row.
  std::int64_t SkippedRows = 0;
  // Rows the destination holds now: written, updated or replaced.
  std::int64_t WrittenRows = 0;
  // TickCount() at the start and the end of the run.
  std::int64_t StartTick = 0;
  std::int64_t EndTick = 0;
  // Why the run stopped before the end (the error limit).
  std::string StopMessage;
  // The last error, for the outputers.
  std::string LastError;
  // The reader's and the writer's descriptions.
  std::string SourceDesc;
  std::string DestDesc;

  TStatusEvent OnStart;
  TStatusEvent OnEnd;
  TStatusEvent OnError;
  TStatusEvent OnMessage;
  TStatusEvent OnProgress;

  // Milliseconds since StartTick.
  std::int64_t GetElapsed() const;

  // A new run: every counter but TotalRows 0, the texts but the
  // descriptions empty, StartTick now.
  void Reset();
  // EndTick now.
  void MarkEnd();

  // LastError := text, then OnError.
  void SetLastError(std::string text);
  // StopMessage := text, then OnMessage.
  void SetStopMessage(std::string text);

  void FireStart() const { Fire(OnStart); }
  void FireEnd() const { Fire(OnEnd); }
  void FireError() const { Fire(OnError); }
  void FireMessage() const { Fire(OnMessage); }
  void FireProgress() const { Fire(OnProgress); }

  // Drops every handler.
  void DetachHandlers();

  // Every counter and text of `other`; the handlers stay.
  void AssignValues(const TConvertStatus& other);

private:
  static void Fire(const TStatusEvent& event) {
    if (event) event();
  }
};

}  // namespace larkspan

/*
 * Implements the timing, reset and setters of TConvertStatus, and the copy that ShowLiveStatus
 * uses to mirror a worker's counts; each setter stores its text before firing its event, so a
 * handler reads the new value.
 */
#include "convert/run/UConvertStatus.h"

#include <utility>

#include "convert/run/UTickCount.h"

namespace larkspan {

std::int64_t TConvertStatus::GetElapsed() const { return TickCount() - StartTick; }

void TConvertStatus::Reset() {
  ConvertedRows = 0;
  ErrorCount = 0;
  SkippedRows = 0;
  WrittenRows = 0;
  StopMessage.clear();
  LastError.clear();
  // GetElapsed measures from this tick, so elapsed time starts again at 0 on every Reset.
  StartTick = TickCount();
  EndTick = 0;
}

void TConvertStatus::MarkEnd() { EndTick = TickCount(); }

void TConvertStatus::SetLastError(std::string text) {
  LastError = std::move(text);
  FireError();
}

void TConvertStatus::SetStopMessage(std::string text) {
  StopMessage = std::move(text);
  FireMessage();
}

// ShowLiveStatus copies a worker's values in here, then fires the receiving status's own handlers.
void TConvertStatus::AssignValues(const TConvertStatus& other) {
  TotalRows = other.TotalRows;
  ConvertedRows = other.ConvertedRows;
  ErrorCount = other.ErrorCount;
  SkippedRows = other.SkippedRows;
  WrittenRows = other.WrittenRows;
  StartTick = other.StartTick;
  EndTick = other.EndTick;
  StopMessage = other.StopMessage;
  LastError = other.LastError;
  SourceDesc = other.SourceDesc;
  DestDesc = other.DestDesc;
}

// The destructor of a parallel worker calls this on its executor's status.
void TConvertStatus::DetachHandlers() {
  OnStart = nullptr;
  OnEnd = nullptr;
  OnError = nullptr;
  OnMessage = nullptr;
  OnProgress = nullptr;
}

}  // namespace larkspan

/*
 * Keeps two in-memory sinks on the global logger, each held in a function-local static pointer.
 * One is an error collector capped at 1024 and the other a debug log capped at 524288. Each is
 * attached only when it is not already present. Freeing detaches a sink before deleting it, and
 * every reader returns empty or false when its sink is absent.
 */
#include "app/UExceptionStat.h"

#include <memory>

#include "core/UErrorDialog.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

namespace larkspan {
namespace {

std::unique_ptr<TMemoryLogAppender>& ErrorLog() {
  static std::unique_ptr<TMemoryLogAppender> sink;
  return sink;
}

std::unique_ptr<TMemoryLogAppender>& DebugLog() {
  static std::unique_ptr<TMemoryLogAppender> sink;
  return sink;
}

std::unique_ptr<TMemoryLogAppender> AttachMemorySink(TLogLevel level, std::size_t maxLength) {
  auto sink = std::make_unique<TMemoryLogAppender>();
  sink->Level = level;
  sink->MaxLength = maxLength;
  TLog::GetGlobalLogger().AddAppender(sink.get());
  return sink;
}

void DetachAndFree(std::unique_ptr<TMemoryLogAppender>& sink) {
  if (!sink) return;
  // Detached before it is deleted, so the logger never holds a freed appender.
  TLog::GetGlobalLogger().RemoveAppender(sink.get());
  sink.reset();
}

}  // namespace

void TExceptionStat::CreateErrorLog() {
  // A second call keeps the existing collector and its text.
  if (!ErrorLog()) ErrorLog() = AttachMemorySink(TLogLevel::Error, 1024);
}

void TExceptionStat::FreeErrorLog() { DetachAndFree(ErrorLog()); }

// False both when no collector exists and when it holds no text.
bool TExceptionStat::HasErrors() { return ErrorLog() && !ErrorLog()->GetText().empty(); }

void TExceptionStat::ClearErrors() {
  if (ErrorLog()) ErrorLog()->Clear();
}

std::string TExceptionStat::GetErrorText() { return ErrorLog() ? ErrorLog()->GetText() : ""; }

void TExceptionStat::ShowErrorsIfAny(const std::string& text) {
  if (!HasErrors()) return;
  ShowErrorDialog(text);
  // Cleared after showing, so the same errors are not shown again.
  ClearErrors();
}

void TDebugHelper::Initialize() {
  if (!DebugLog()) DebugLog() = AttachMemorySink(TLogLevel::Debug, 524288);
}

void TDebugHelper::Finalize() { DetachAndFree(DebugLog()); }

std::string TDebugHelper::GetLogText() { return DebugLog() ? DebugLog()->GetText() : ""; }

void TDebugHelper::ClearLog() {
  if (DebugLog()) DebugLog()->Clear();
}

}  // namespace larkspan

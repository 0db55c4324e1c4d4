#include "ui/framework/UQueuedRunOutput.h"

#include <QMetaObject>

#include "ui/services/UExceptionGuard.h"

namespace larkspan {

void TQueuedCalls::Post(std::function<void()> call) const {
  // The calls hold the target, not this decorator, which may go as soon as
  // the run ends; the target belongs to the receiver, and a receiver's
  // pending calls go with it.
  QObject* receiver = receiver_.data();
  if (!receiver) return;
  QMetaObject::invokeMethod(receiver, Guarded(std::move(call)), Qt::QueuedConnection);
}

void TQueuedProgressDisplay::SetBarMaximum(std::int64_t maximum) {
  calls_.Post([&target = target_, maximum] { target.SetBarMaximum(maximum); });
}

void TQueuedProgressDisplay::SetBarPosition(std::int64_t position) {
  calls_.Post([&target = target_, position] { target.SetBarPosition(position); });
}

void TQueuedProgressDisplay::SetPercentText(const std::string& text) {
  calls_.Post([&target = target_, text] { target.SetPercentText(text); });
}

void TQueuedProgressDisplay::SetStatusText(const std::string& text) {
  calls_.Post([&target = target_, text] { target.SetStatusText(text); });
}

void TQueuedProgressDisplay::SetErrorText(const std::string& text) {
  calls_.Post([&target = target_, text] { target.SetErrorText(text); });
}

void TQueuedOutputMemo::Clear() {
  calls_.Post([&target = target_] { target.Clear(); });
}

void TQueuedOutputMemo::AddLine(const std::string& text) {
  calls_.Post([&target = target_, text] { target.AddLine(text); });
}

}  // namespace larkspan

#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "convert/run/UOutputMemo.h"
#include "convert/run/UProgressDisplay.h"

namespace larkspan {

// A run works on a thread of its own, so the window stays responsive and
// its Stop button is handled at once; the run's outputers write into the
// window through these decorators. Each call is queued to the thread of
// `receiver` (the window) and made there in the order the run made it.
// Calls queued for a receiver that has gone are dropped; the window still
// refuses to close while a run is going.
class TQueuedCalls {
public:
  explicit TQueuedCalls(QObject& receiver) : receiver_(&receiver) {}
  void Post(std::function<void()> call) const;

private:
  QPointer<QObject> receiver_;
};

class TQueuedProgressDisplay : public TProgressDisplay {
public:
  TQueuedProgressDisplay(QObject& receiver, TProgressDisplay& target) : calls_(receiver), target_(target) {}

  void SetBarMaximum(std::int64_t maximum) override;
  void SetBarPosition(std::int64_t position) override;
  void SetPercentText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetErrorText(const std::string& text) override;

private:
  TQueuedCalls calls_;
  TProgressDisplay& target_;
};

class TQueuedOutputMemo : public TOutputMemo {
public:
  TQueuedOutputMemo(QObject& receiver, TOutputMemo& target) : calls_(receiver), target_(target) {}

  void Clear() override;
  void AddLine(const std::string& text) override;

private:
  TQueuedCalls calls_;
  TOutputMemo& target_;
};

}  // namespace larkspan

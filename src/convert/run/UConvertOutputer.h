#pragma once

#include "convert/run/UOutputer.h"

namespace larkspan {

class TConvertStatus;

// An outputer that also follows an item's status: once attached, the
// status's five events call DoStart, DoProgress, DoError, DoMessage and
// DoEnd of this outputer.
class TConvertOutputer : public TOutputer {
public:
  // Not owned.
  TConvertStatus* Status() const { return status_; }
  void SetStatus(TConvertStatus* status) { status_ = status; }

  // Binds the five events of Status to this outputer. The handlers refer
  // to the outputer, so it must outlive every event of that status (or the
  // owner calls the status's DetachHandlers first).
  void AttachStatus() override;

protected:
  virtual void DoError() {}
  virtual void DoMessage() {}
  virtual void DoStart() {}
  virtual void DoEnd() {}
  virtual void DoProgress() = 0;

  // The status in hand; only called from the event handlers.
  const TConvertStatus& CurrentStatus() const { return *status_; }

private:
  TConvertStatus* status_ = nullptr;
};

}  // namespace larkspan

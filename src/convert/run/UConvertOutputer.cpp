/*
 * Binds a status's five callbacks to this outputer's virtual handlers, so derived outputers react
 * through overrides.
 */
#include "convert/run/UConvertOutputer.h"

#include <stdexcept>

#include "convert/run/UConvertStatus.h"

namespace larkspan {

void TConvertOutputer::AttachStatus() {
  if (!status_) throw std::logic_error("TConvertOutputer.AttachStatus: no status set");
  status_->OnError = [this] { DoError(); };
  status_->OnMessage = [this] { DoMessage(); };
  status_->OnStart = [this] { DoStart(); };
  status_->OnEnd = [this] { DoEnd(); };
  status_->OnProgress = [this] { DoProgress(); };
}

}  // namespace larkspan

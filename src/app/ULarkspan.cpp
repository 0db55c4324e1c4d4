#include "app/ULarkspan.h"

#include <memory>

namespace larkspan {

TLarkspan& TLarkspan::App() {
  if (auto* app = TApp::Instance()) {
    if (auto* larkspan = dynamic_cast<TLarkspan*>(app)) return *larkspan;
    throw EAbort();  // some other application object already exists
  }
  std::unique_ptr<TLarkspan> app(new TLarkspan);
  app->Construct();
  return *app.release();
}

}  // namespace larkspan

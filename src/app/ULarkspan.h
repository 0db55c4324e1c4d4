#pragma once

#include "app/UVestmar.h"

namespace larkspan {

class TLarkspan : public TVestmar {
public:
  // Creates the application object on first use; later calls return it.
  // Throws EAbort when construction failed (the message was shown).
  static TLarkspan& App();

private:
  TLarkspan() = default;
};

}  // namespace larkspan

#pragma once

#include "convert/write/UDataWriter.h"

namespace larkspan {

// A writer into a database table.
class TDBWriter : public TDataWriter {};

}  // namespace larkspan

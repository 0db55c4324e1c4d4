#pragma once

#include "convert/read/UUniDBReader.h"

namespace larkspan {

// The reader of MySQL sources.
class TMysqlReader : public TUniDBReader {
public:
  LARKSPAN_CLASS_NAME(TMysqlReader)
};

}  // namespace larkspan

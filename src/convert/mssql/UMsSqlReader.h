#pragma once

#include "convert/read/UUniDBReader.h"

namespace larkspan {

// The reader of SQL Server sources.
class TMsSqlReader : public TUniDBReader {
public:
  LARKSPAN_CLASS_NAME(TMsSqlReader)
};

}  // namespace larkspan

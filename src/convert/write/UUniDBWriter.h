#pragma once

#include "convert/write/UDBWriter.h"

namespace larkspan {

namespace data {
class TConnection;
}

// A database writer that runs its statements through the data-access layer
// on the destination connection.
class TUniDBWriter : public TDBWriter {
public:
  // Binds the writer to the destination connection (not owned).
  virtual void SetConnection(data::TConnection* connection) = 0;
};

}  // namespace larkspan

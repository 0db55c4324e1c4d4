#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace larkspan {

// A row the destination refused, with the values it was given.
struct TRowError {
  // The writer's row counter: 0 for the first row written since BeforeWork.
  std::int64_t RowIndex = 0;
  // The values as SetValue received them, in write-field order.
  std::vector<std::string> Values;
  std::vector<bool> NullFlags;
  std::string Message;
};

// What a database writer tells its caller besides raising errors. A row of
// a multi-row statement is known to have failed only when its statement
// runs, which may be several Write calls later (or in AfterWork); so every
// failing row is handed over here, once, with its values, and the call that
// found it returns normally. An exception from a writer means the step
// failed as a whole.
class TWriteEvents {
 public:
  virtual ~TWriteEvents() = default;
  // The error object is reused for the next failing row.
  virtual void RowFailed(const TRowError& error) = 0;
  // A note for the run's output, said once per run.
  virtual void Note(const std::string& text) = 0;
};

}  // namespace larkspan

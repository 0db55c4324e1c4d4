#pragma once

#include <memory>

#include "convert/read/UPartColumnDataReader.h"

namespace larkspan {

// Owns the one column window of a source: a new window replaces (and frees)
// the previous one.
class TPartColumnDataReaderAdapter {
public:
  TPartColumnDataReader& NewReader(TDataReader& inner, const TStringList& columnMap);
  // Nil until the first NewReader.
  TPartColumnDataReader* Reader() const { return reader_.get(); }

private:
  std::unique_ptr<TPartColumnDataReader> reader_;
};

}  // namespace larkspan

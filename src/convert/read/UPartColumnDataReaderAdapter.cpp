/*
 * Replaces the owned column window with a new one built over the given reader and map.
 */
#include "convert/read/UPartColumnDataReaderAdapter.h"

namespace larkspan {

TPartColumnDataReader& TPartColumnDataReaderAdapter::NewReader(TDataReader& inner,
                                                               const TStringList& columnMap) {
  // The old window is freed before the new one is built. If the constructor throws, Reader()
  // returns null afterwards.
  reader_.reset();
  reader_ = std::make_unique<TPartColumnDataReader>(inner, columnMap);
  return *reader_;
}

}  // namespace larkspan

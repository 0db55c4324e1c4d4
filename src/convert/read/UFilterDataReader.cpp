/*
 * Nests the inner reader's description under the wrapper's own class name.
 */
#include "convert/read/UFilterDataReader.h"

namespace larkspan {

void TFilterDataReader::GetDescription(std::string& text) const {
  std::string inner;
  inner_->GetDescription(inner);
  text = "FilterDataReader class " + std::string(ClassName()) + "\r\n " + inner;
}

}  // namespace larkspan

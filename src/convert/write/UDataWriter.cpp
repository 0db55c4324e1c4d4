/*
 * Builds the writer's two-line description from its class name and GetDescription.
 */
#include "convert/write/UDataWriter.h"

namespace larkspan {

std::string TDataWriter::GetWriterInfo() const {
  return "DataWriter class " + std::string(ClassName()) + "\r\n" + " Desc: " + GetDescription();
}

}  // namespace larkspan

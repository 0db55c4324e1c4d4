/*
 * Base behaviour shared by readers: the position and description texts, and an OpenFirst that
 * opens every row.
 */
#include "convert/read/UDataReader.h"

namespace larkspan {

void TDataReader::GetPositionText(std::string& text) const {
  text = " Row " + std::to_string(GetRowNo());
}

void TDataReader::GetDescription(std::string& text) const {
  std::string desc;
  GetDesc(desc);
  text = "DataReader class " + std::string(ClassName()) + "\r\n Desc: " + desc;
}

void TDataReader::OpenFirst(int count) {
  (void)count;
  Open();
}

}  // namespace larkspan

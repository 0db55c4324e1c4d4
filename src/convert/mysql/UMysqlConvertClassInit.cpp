#include "convert/mysql/UMysqlConvertClassInit.h"

#include "core/URttiUtil.h"
#include "parse/mysql/UMysqlDateFormatParser.h"

namespace larkspan {

void RegisterMysqlConvertClasses() {
  TRttiUtil::Register<TMysqlDateFormatParser>("TMysqlDateFormatParser");
}

}  // namespace larkspan

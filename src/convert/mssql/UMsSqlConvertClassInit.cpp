#include "convert/mssql/UMsSqlConvertClassInit.h"

#include "core/URttiUtil.h"
#include "parse/mssql/UMsSqlDateFormatParser.h"

namespace larkspan {

void RegisterMsSqlConvertClasses() {
  TRttiUtil::Register<TMsSqlDateFormatParser>("TMsSqlDateFormatParser");
}

}  // namespace larkspan

/*
 * Registers the SQL Server date format parser class with TRttiUtil under the name
 * "TMsSqlDateFormatParser".
 */
#include "parse/mssql/UMsSqlConvertClassInit.h"

#include "db/URttiUtil.h"
#include "parse/mssql/UMsSqlDateFormatParser.h"

namespace larkspan {

void RegisterMsSqlConvertClasses() {
  TRttiUtil::Register<TMsSqlDateFormatParser>("TMsSqlDateFormatParser");
}

}  // namespace larkspan

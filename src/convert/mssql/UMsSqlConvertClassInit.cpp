/*
 * Registers the SQL Server reader and date-format parser with the runtime type registry under
 * their class names.
 */
#include "convert/mssql/UMsSqlConvertClassInit.h"

#include "convert/mssql/UMsSqlReader.h"
#include "core/URttiUtil.h"
#include "parse/mssql/UMsSqlDateFormatParser.h"

namespace larkspan {

void RegisterMsSqlConvertClasses() {
  TRttiUtil::Register<TMsSqlReader>("TMsSqlReader");
  TRttiUtil::Register<TMsSqlDateFormatParser>("TMsSqlDateFormatParser");
}

}  // namespace larkspan

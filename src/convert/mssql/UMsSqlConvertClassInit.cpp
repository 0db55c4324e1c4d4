#include "convert/mssql/UMsSqlConvertClassInit.h"

#include "convert/mssql/UMsSqlReader.h"
#include "convert/mssql/UMsSqlWriter.h"
#include "core/URttiUtil.h"
#include "parse/mssql/UMsSqlDateFormatParser.h"

namespace larkspan {

void RegisterMsSqlConvertClasses() {
  TRttiUtil::Register<TMsSqlReader>("TMsSqlReader");
  TRttiUtil::Register<TMsSqlWriter>("TMsSqlWriter");
  TRttiUtil::Register<TMsSqlDateFormatParser>("TMsSqlDateFormatParser");
}

}  // namespace larkspan

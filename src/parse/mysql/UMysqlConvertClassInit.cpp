/*
 * Registers the MySQL date format parser class with TRttiUtil under the name
 * "TMysqlDateFormatParser".
 */
#include "parse/mysql/UMysqlConvertClassInit.h"

#include "db/URttiUtil.h"
#include "parse/mysql/UMysqlDateFormatParser.h"

namespace larkspan {

void RegisterMysqlConvertClasses() {
  TRttiUtil::Register<TMysqlDateFormatParser>("TMysqlDateFormatParser");
}

}  // namespace larkspan

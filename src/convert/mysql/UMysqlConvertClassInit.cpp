/*
 * Registers the MySQL reader and the MySQL date format parser with TRttiUtil under their class
 * names, so they can be found by name.
 */
#include "convert/mysql/UMysqlConvertClassInit.h"

#include "convert/mysql/UMysqlReader.h"
#include "core/URttiUtil.h"
#include "parse/mysql/UMysqlDateFormatParser.h"

namespace larkspan {

void RegisterMysqlConvertClasses() {
  TRttiUtil::Register<TMysqlReader>("TMysqlReader");
  TRttiUtil::Register<TMysqlDateFormatParser>("TMysqlDateFormatParser");
}

}  // namespace larkspan

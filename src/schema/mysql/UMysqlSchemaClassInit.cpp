/*
 * Registers the MySQL table creator under its class name so it can be created by name.
 */
#include "schema/mysql/UMysqlSchemaClassInit.h"

#include "core/URttiUtil.h"
#include "schema/mysql/UMysqlTableCreator.h"

namespace larkspan {

void RegisterMysqlSchemaClasses() { TRttiUtil::Register<TMysqlTableCreator>("TMysqlTableCreator"); }

}  // namespace larkspan

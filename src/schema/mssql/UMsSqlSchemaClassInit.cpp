/*
 * Registers the SQL Server table creator under its class name so it can be created by name.
 */
#include "schema/mssql/UMsSqlSchemaClassInit.h"

#include "core/URttiUtil.h"
#include "schema/mssql/UMsSqlTableCreator.h"

namespace larkspan {

void RegisterMsSqlSchemaClasses() { TRttiUtil::Register<TMsSqlTableCreator>("TMsSqlTableCreator"); }

}  // namespace larkspan

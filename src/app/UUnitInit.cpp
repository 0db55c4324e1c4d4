/*
 * Sets up process-wide state before the application object exists: the debug log first, then the
 * stored settings, then the class registrations of each database kind for the database,
 * conversion, schema and run layers.
 */
#include "app/UUnitInit.h"

#include "core/UAppSettings.h"
#include "app/UExceptionStat.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/read/UDBReadSettings.h"
#include "convert/run/UConvertRunClassInit.h"
#include "schema/UFieldTypeSettings.h"
#include "schema/mssql/UMsSqlSchemaClassInit.h"
#include "schema/mysql/UMysqlSchemaClassInit.h"

namespace larkspan {

void InitializeUnits() {
  // Comes first, so anything the later steps log reaches the memory log.
  TDebugHelper::Initialize();
  TAppSettings::Load();
  TDBReadSettings::Load();
  TFieldTypeSettings::Load();
  RegisterMsSqlDBClasses();
  RegisterMysqlDBClasses();
  RegisterMsSqlConvertClasses();
  RegisterMysqlConvertClasses();
  RegisterMsSqlSchemaClasses();
  RegisterMysqlSchemaClasses();
  RegisterConvertRunClasses();
}

// Only the debug log is torn down here.
void FinalizeUnits() { TDebugHelper::Finalize(); }

}  // namespace larkspan

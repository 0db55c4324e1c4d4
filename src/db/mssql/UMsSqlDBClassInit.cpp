/*
 * Registers the SQL Server helper, dictionary and logon option with TRttiUtil under their class
 * names, so they can be created by name.
 */
#include "db/mssql/UMsSqlDBClassInit.h"

#include "core/URttiUtil.h"
#include "db/mssql/UMsSqlDBDictionary.h"
#include "db/mssql/UMsSqlDBHelper.h"
#include "db/mssql/UMsSqlDBLogonOption.h"

namespace larkspan {

void RegisterMsSqlDBClasses() {
  TRttiUtil::Register<TMsSqlDBHelper>("TMsSqlDBHelper");
  TRttiUtil::Register<TMsSqlDBDictionary>("TMsSqlDBDictionary");
  TRttiUtil::Register<TMsSqlDBLogonOption>("TMsSqlDBLogonOption");
}

}  // namespace larkspan

/*
 * Registers the MySQL helper, dictionary and logon option classes with TRttiUtil under their own
 * class names, so they can be found by name.
 */
#include "db/mysql/UMysqlDBClassInit.h"

#include "core/URttiUtil.h"
#include "db/mysql/UMysqlDBDictionary.h"
#include "db/mysql/UMysqlDBHelper.h"
#include "db/mysql/UMysqlDBLogonOption.h"

namespace larkspan {

void RegisterMysqlDBClasses() {
  TRttiUtil::Register<TMysqlDBHelper>("TMysqlDBHelper");
  TRttiUtil::Register<TMysqlDBDictionary>("TMysqlDBDictionary");
  TRttiUtil::Register<TMysqlDBLogonOption>("TMysqlDBLogonOption");
}

}  // namespace larkspan

#include "db/mysql/UMysqlDBClassInit.h"

#include "db/URttiUtil.h"
#include "db/mysql/UMysqlDBDictionary.h"
#include "db/mysql/UMysqlDBHelper.h"

namespace larkspan {

void RegisterMysqlDBClasses() {
  TRttiUtil::Register<TMysqlDBHelper>("TMysqlDBHelper");
  TRttiUtil::Register<TMysqlDBDictionary>("TMysqlDBDictionary");
}

}  // namespace larkspan

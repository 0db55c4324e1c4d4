/*
 * Registers the three source option classes with TRttiUtil under their class names. This lets them
 * be created by name afterwards.
 */
#include "convert/options/USourceOptionClassInit.h"

#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "core/URttiUtil.h"

namespace larkspan {

void RegisterSourceOptionClasses() {
  TRttiUtil::Register<TTableSourceOptions>("TTableSourceOptions");
  TRttiUtil::Register<TQuerySourceOptions>("TQuerySourceOptions");
  TRttiUtil::Register<TSchemaChoiceOptions>("TSchemaChoiceOptions");
}

}  // namespace larkspan

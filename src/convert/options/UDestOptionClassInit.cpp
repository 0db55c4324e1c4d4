/*
 * Makes the two destination option classes creatable by name, each registered under a string equal
 * to its class name.
 */
#include "convert/options/UDestOptionClassInit.h"

#include "convert/options/USchemaContainOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "core/URttiUtil.h"

namespace larkspan {

void RegisterDestOptionClasses() {
  TRttiUtil::Register<TTableDestOptions>("TTableDestOptions");
  TRttiUtil::Register<TSchemaContainOptions>("TSchemaContainOptions");
}

}  // namespace larkspan

/*
 * Makes the table item map's source and destination column classes creatable by name, each
 * registered under a string equal to its class name.
 */
#include "convert/options/UItemMapOptionClassInit.h"

#include "convert/options/UTableItemMapDestColumnOptions.h"
#include "convert/options/UTableItemMapSourceColumnOptions.h"
#include "core/URttiUtil.h"

namespace larkspan {

void RegisterItemMapOptionClasses() {
  TRttiUtil::Register<TTableItemMapSourceColumnOptions>("TTableItemMapSourceColumnOptions");
  TRttiUtil::Register<TTableItemMapDestColumnOptions>("TTableItemMapDestColumnOptions");
}

}  // namespace larkspan

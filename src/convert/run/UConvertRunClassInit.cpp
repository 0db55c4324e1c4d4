/*
 * Registers the session executor with TRttiUtil under the name "TConvertSessionExecutor".
 */
#include "convert/run/UConvertRunClassInit.h"

#include "convert/run/UConvertSessionExecutor.h"
#include "core/URttiUtil.h"

namespace larkspan {

void RegisterConvertRunClasses() { TRttiUtil::Register<TConvertSessionExecutor>("TConvertSessionExecutor"); }

}  // namespace larkspan

/*
 * Registers two factories: one that makes a new table designer when it is asked for by its
 * unit-qualified class name, and one that makes a new destination table creator each time it is
 * called.
 */
#include "ui/createtable/UCreateTableClassInit.h"

#include <memory>

#include "ui/createtable/UCreateTableDlg.h"
#include "ui/createtable/UDestTableCreator.h"
#include "ui/framework/UDestTableCreatorFactory.h"
#include "ui/framework/UFormClassRegistry.h"

namespace larkspan {

void RegisterCreateTableClasses() {
  TFormClassRegistry::Register("UCreateTableDlg.TCreateTableDlg",
                               [] { return std::make_unique<TCreateTableDlg>(); });
  TDestTableCreatorFactory::Register([] { return std::make_unique<TDestTableCreator>(); });
}

}  // namespace larkspan

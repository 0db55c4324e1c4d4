#pragma once

namespace larkspan {

// Registers the table designer by its unit-qualified name
// ("UCreateTableDlg.TCreateTableDlg") and the target page's table creator
// ("UDestTableCreator.TDestTableCreator").
void RegisterCreateTableClasses();

}  // namespace larkspan

#pragma once

namespace larkspan {

// Makes the destination and field-map pages findable by the names the
// session kind registry and the wizards ask for: packages and controllers
// ("UTableDestController.TTableDestController" ...) and the dialogs
// ("USetTableDlg.TSetTableDlg", "USelectDestDBSchemaDlg.TSelectDestDBSchemaDlg",
// "UMapFieldsDlg.TMapFieldsDlg").
void RegisterDestClasses();

}  // namespace larkspan

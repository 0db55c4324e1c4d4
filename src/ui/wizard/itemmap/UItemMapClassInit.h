#pragma once

namespace larkspan {

// Makes the item map page findable by the names the session kind registry
// asks for: "UItemMapUIPackage.TItemMapUIPackage",
// "UNToNItemMapController.TNToNItemMapController" and the column
// controllers of "TableSet" items; and the page itself as
// "UItemMapDlg.TItemMapDlg".
void RegisterItemMapClasses();

}  // namespace larkspan

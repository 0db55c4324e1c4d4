#pragma once

namespace larkspan {

// Makes the SQL window the class the main window opens by name
// ("USqlForm.TSqlForm").
void RegisterSqlWindowClass();

}  // namespace larkspan

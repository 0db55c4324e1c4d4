#pragma once

#include <string>

namespace larkspan {

class TDBObjectFactory;

// Runs a statement in a SQL window of one side, shown as a window of its
// own (not an MDI child of the main window, which the modal wizard would
// keep out of reach), centred and modal; returns when it is closed and
// frees it.
void ShowStatementInSqlWindow(TDBObjectFactory& side, const std::string& statement);

}  // namespace larkspan

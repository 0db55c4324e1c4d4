#pragma once

#include <string>

#include "ui/framework/UConvertSessionUIObjectFactory.h"

class QWidget;

namespace larkspan {

class TDBDictionary;

// What the source pages share: the source side's dictionary, the window
// roles of the published session kind registry, the page messages, and the
// SQL window that shows a statement's rows.

// The source side's dictionary while its connection is open; nullptr
// before a logon. Fails when no source side is published at all.
TDBDictionary* ConnectedSourceDictionary(const char* user);

// The window roles over the published session kind registry (the wrapping
// pages create what they wrap by role). Fails when none is published.
TConvertSessionUIObjectFactory SourcePageRegistry(const char* user);

// A page check that failed: the message, then the focus on the control.
void ShowInputMessage(const std::string& text, QWidget& control);

// Opens the source side's SQL window over the wizard and runs `statement`
// in it. The wizard is modal, so the window is a stand-alone modal window
// rather than a child of the main window that the wizard would cover; it
// frees itself when closed. Returns the window.
QWidget* ShowSourceStatement(const std::string& statement);

}  // namespace larkspan

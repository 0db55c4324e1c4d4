#pragma once

#include <string>

namespace larkspan {

// The help page of a logon form: the provider name in lower case, "sql
// server" turned into "mssql", + "_logon.html" ("mssql_logon.html").
std::string LogonHelpTopic(const std::string& providerName);

// The folder of the help pages: "help" beside the program, else
// "../share/larkspan/help" from it (an installed layout).
std::string HelpFolder();

// Opens help page "logon/<topic>" with the desktop's browser; a page that is
// missing fails with its path.
void ShowLogonHelp(const std::string& providerName);

}  // namespace larkspan

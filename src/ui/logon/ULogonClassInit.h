#pragma once

namespace larkspan {

// Makes the logon forms of both kinds findable by their unit-qualified names
// ("UMsSqlLogonForm.TMsSqlLogonForm", "UMysqlLogonForm.TMysqlLogonForm").
void RegisterLogonFormClasses();

}  // namespace larkspan

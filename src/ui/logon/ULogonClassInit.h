#pragma once

namespace larkspan {

// Makes the logon forms of both kinds findable by their unit-qualified names
// ("UMsSqlLogonForm.TMsSqlLogonForm", "UMysqlLogonForm.TMysqlLogonForm"),
// and the dual logon dialog over the published source and target sides
// ("UVestmarLogonForm.TVestmarLogonForm").
void RegisterLogonFormClasses();

}  // namespace larkspan

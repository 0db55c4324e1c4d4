#pragma once

namespace larkspan {

// Seconds a statement of a database connection waits for the server's next
// answer before it fails: "ReadTimeout" of section "Logon" in config.ini,
// 3600 when missing or not a number, 0 for no limit.
int LogonReadTimeout();

}  // namespace larkspan

#pragma once

#include <memory>

#include "platform/data/Driver.h"

namespace larkspan::data::odbc {

// The SQL Server provider over ODBC (unixODBC). The driver is FreeTDS unless
// the connection's specific option "Driver" names another SQL Server ODBC
// driver. Reads are plain batches on forward-only cursors: never a
// scrollable cursor, which FreeTDS would turn into server cursors. The
// ReadTimeout is every statement's query timeout: a statement whose server
// stays silent that long is cancelled and fails with EReadTimeout. A server
// named with an instance ("host\SQLEXPRESS") on the default port is reached
// through the host's instance directory, with no port given.
std::unique_ptr<TDriverConnection> NewOdbcDriverConnection();

// The ODBC connection string for the settings (exposed for tests and logs;
// the password is part of it).
std::string BuildOdbcConnectionString(const TConnectionSettings& settings);

}  // namespace larkspan::data::odbc

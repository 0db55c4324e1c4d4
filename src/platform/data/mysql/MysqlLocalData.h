#pragma once

#include <mysql.h>

#include <string>

#include "platform/data/Driver.h"

namespace larkspan::data {

// Connector/C reads whatever client file a server names in its answer to
// LOAD DATA LOCAL INFILE, when the connection allows such loads. These
// callbacks take the library's place: they refuse every request unless
// RunWithLocalData is feeding a TLocalDataSource, which they then serve,
// so no file is ever opened whatever a server asks for.
void InstallLocalDataRefusal(MYSQL* mysql);

// Runs the statement with the source's data as its client file. A server or
// client that does not allow it raises ELocalDataRefused; other failures
// EDatabaseError.
TLocalDataOutcome RunWithLocalData(MYSQL* mysql, const std::string& sql, TLocalDataSource& source);

}  // namespace larkspan::data

#pragma once

#include <cstdlib>
#include <string>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "support/TestServers.h"

namespace larkspan::test {

// Fills a database of the SQL Server stand-in straight through its files
// (fast, also for big tables): `script` holds the DDL (batches ended by
// "GO" lines), `rowsPy` a Python module whose tables() yields
// (table, columns, rows). An existing database of that name is replaced.
// Returns the loader's output when it fails, else an empty text.
inline std::string LoadStandInDatabase(const TempFolder& folder, const std::string& database,
                                       const std::string& script, const std::string& rowsPy) {
  const char* root = std::getenv("LARKSPAN_SOURCE_DIR");
  const std::string scriptFile = folder.File(database + ".sql");
  const std::string rowsFile = folder.File(database + "_rows.py");
  const std::string logFile = folder.File(database + ".log");
  WriteBytes(scriptFile, script);
  WriteBytes(rowsFile, rowsPy);
  const std::string command = "python3 '" + std::string(root ? root : ".") +
                              "/tools/mssql-standin/load_rows.py' --data-dir '" +
                              testsupport::TestMsSqlStandIn::Shared().DataDir().string() + "' --database " +
                              database + " --replace --script '" + scriptFile + "' --rows '" + rowsFile + "' > '" +
                              logFile + "' 2>&1";
  if (std::system(command.c_str()) != 0) return ReadBytes(logFile);
  return {};
}

}  // namespace larkspan::test

#pragma once

#include "convert/write/UUniDBWriter.h"

namespace larkspan {

// The writer of MySQL destinations: "values_array" for appending and
// replacing without binary large objects, "one_by_one" otherwise. Rows
// whose key already exists are skipped and counted; statements stay within
// the server's max_allowed_packet; a table that cannot roll back a failed
// statement (MyISAM, Aria) gets one row per statement. Asked for "bulk",
// it streams the rows of Append and Replace into LOAD DATA LOCAL INFILE
// (TMysqlBulkLoadExecutor) when the table can roll back and the server
// allows such loads, and uses "values_array" otherwise, with a note.
class TMysqlWriter : public TUniDBWriter {
 public:
  LARKSPAN_CLASS_NAME(TMysqlWriter)

 protected:
  void ChooseExecutor() override;
  void ApplyWriteStrategy() override;
  std::unique_ptr<TDBWriteExecutor> NewExecutor(const std::string& name) override;
  void PrepareWriteSettings(TWriteSettings& settings) override;

 private:
  // The server's local_infile setting is on.
  bool ServerAllowsLocalData();
  std::size_t ReadMaxStatementBytes();
  // The table's engine and whether it supports transactions ("YES"); both
  // empty when the table is not found.
  void ReadEngine(std::string& engine, std::string& transactions);
};

}  // namespace larkspan

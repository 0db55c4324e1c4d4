#pragma once

#include "convert/write/UUniDBWriter.h"

namespace larkspan {

// The writer of MySQL destinations: "values_array" for appending and
// replacing without binary large objects, "one_by_one" otherwise. Rows
// whose key already exists are skipped and counted; statements stay within
// the server's max_allowed_packet; a table that cannot roll back a failed
// statement (MyISAM, Aria) gets one row per statement.
class TMysqlWriter : public TUniDBWriter {
 public:
  LARKSPAN_CLASS_NAME(TMysqlWriter)

 protected:
  void ChooseExecutor() override;
  void PrepareWriteSettings(TWriteSettings& settings) override;

 private:
  std::size_t ReadMaxStatementBytes();
  // The table's engine and whether it supports transactions ("YES"); both
  // empty when the table is not found.
  void ReadEngine(std::string& engine, std::string& transactions);
};

}  // namespace larkspan

#pragma once

// The promises of the data-access layer that hold for both providers, run
// against both test servers. A scenario is written once; what the servers
// spell differently (type names, dropping a table, script separators, the
// texts of their errors) comes from the provider's row of Providers().

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestConnections.h"
#include "platform/data/Query.h"

namespace larkspan::data::contract {

struct TProvider {
  const char* name;
  std::unique_ptr<TConnection> (*open)();
  std::string (*dropTable)(const std::string& table);
  const char* tableOptions;  // after CREATE TABLE (...): a transactional engine
  const char* nationalText;  // a text column of 100 characters
  const char* longText;      // texts without a useful bound
  const char* doubleType;
  const char* bitType;
  const char* shortBinary;  // up to 20 bytes
  const char* longBinary;
  const char* scriptSeparator;
  const char* missingTableText;   // part of the error of a missing table
  const char* wrongPasswordText;  // part of the logon error
  // A query over mid_error whose row `row` fails, and part of its error.
  std::string (*failingRowQuery)(int row);
  const char* failingRowText;
};

const std::vector<TProvider>& Providers();
void PrintTo(const TProvider& provider, std::ostream* out);

// Inserts the ids 1 to 10000 into the table.
std::string InsertTenThousandIds(const std::string& table);

class DataContractTest : public ::testing::TestWithParam<TProvider> {
protected:
  void SetUp() override { connection_ = GetParam().open(); }

  std::unique_ptr<TConnection> Open() const { return GetParam().open(); }
  // Drops the table when it exists and creates it with the columns given.
  void Recreate(const std::string& table, const std::string& columns);
  // The first column of the first row, "" for NULL.
  static std::string Scalar(TConnection& connection, const std::string& sql);

  std::unique_ptr<TConnection> connection_;
};

std::string ProviderName(const ::testing::TestParamInfo<TProvider>& info);

}  // namespace larkspan::data::contract

// The row path reuses its storage: once the first rows have sized the
// buffers, rendering or binding a row allocates nothing. The test binary
// counts every operator new of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "convert/write/SqlCreatorFixture.h"


namespace larkspan {
namespace {

using test::AllocationsDuring;

using data::TFieldType;
using test::TRenderSetup;
using test::TValue;

// Ten columns of the usual kinds, with values that take every path once.
const std::vector<test::TFieldSpec>& TenColumns() {
  // The function-local static builds the specs once, and every later call returns that same
  // vector.
  static const std::vector<test::TFieldSpec> fields = {
      {"id", TFieldType::ftInteger},
      {"name", TFieldType::ftWideString},
      {"note", TFieldType::ftWideMemo},
      {"amount", TFieldType::ftBCD},
      {"big", TFieldType::ftLargeint},
      {"flag", TFieldType::ftBoolean},
      {"born", TFieldType::ftDate, "date", "%d/%m/%Y"},
      {"at", TFieldType::ftDateTime, "datetime(3)", "auto detect"},
      {"bin", TFieldType::ftBlob},
      {"gone", TFieldType::ftWideString},
  };
  return fields;
}

// Rows cycle through three variants by n % 3; the flag alternates between "true" and "0" by n % 2,
// and the last column is always NULL.
std::vector<TValue> Row(int n) {
  static const std::string names[] = {"Anna", "Bob", "Chloé"};
  // The notes carry a single quote, double quotes, CRLF and a backslash.
  static const std::string notes[] = {"it's \"quoted\" and\r\nbroken", "plain", "back\\slash"};
  static const std::string amounts[] = {"1,234.50", "7", "-0.25"};
  return {{"42"},
          {names[n % 3]},
          {notes[n % 3]},
          {amounts[n % 3]},
          {"9223372036854775807"},
          {n % 2 ? "true" : "0"},
          {"05/06/2014"},
          {"2014-06-01 03:04:05.005"},
          {"00FF10AB"},
          {"", true}};
}

TEST(SqlCreatorAllocations, RenderingRowsReusesItsStorage) {
  TRenderSetup setup(TenColumns());
  TSqlTemplate row = setup.Creator.MakeTemplate(setup.Creator.GetInsertValuesRow());
  std::string pending;
  // The 64 KiB reserve plus the clear past 60000 bytes keep pending inside its first capacity
  // while each appended row and comma fit in the space left.
  pending.reserve(1 << 16);
  std::vector<std::vector<TValue>> rows;
  for (int n = 0; n < 3; ++n) rows.push_back(Row(n));
  // Three hundred rows, cycling through the three rows built before any counting starts.
  const auto renderRows = [&] {
    for (int n = 0; n < 300; ++n) {
      const std::vector<TValue>& values = rows[n % 3];
      // Reset empties the template for the next row.
      row.Reset();
      for (std::size_t i = 0; i < values.size(); ++i)
        setup.Creator.RenderValue(row, i, values[i].Text, values[i].IsNull);
      if (pending.size() > 60000) pending.clear();
      row.AppendTo(pending);
      pending.push_back(',');
    }
  };
  // Only the first pass may allocate while buffers grow; the identical second pass must allocate
  // nothing.
  EXPECT_GT(AllocationsDuring(renderRows), 0);  // the first rows size the buffers
  EXPECT_EQ(AllocationsDuring(renderRows), 0);
}

TEST(SqlCreatorAllocations, BindingRowsReusesItsStorage) {
  TRenderSetup setup(TenColumns());
  std::vector<std::vector<TValue>> rows;
  for (int n = 0; n < 3; ++n) rows.push_back(Row(n));
  // bytes sums the sizes of the bound texts, and the last check requires it to be above zero.
  std::size_t bytes = 0;
  const auto bindRows = [&] {
    for (int n = 0; n < 300; ++n) {
      const std::vector<TValue>& values = rows[n % 3];
      for (std::size_t i = 0; i < values.size(); ++i)
        bytes += setup.Creator.GetBindValue(i, values[i].Text, values[i].IsNull).Text.size();
    }
  };
  // As with rendering, the first pass sizes storage and the repeated pass must make no allocation.
  EXPECT_GT(AllocationsDuring(bindRows), 0);
  EXPECT_EQ(AllocationsDuring(bindRows), 0);
  EXPECT_GT(bytes, 0u);
}

}  // namespace
}  // namespace larkspan

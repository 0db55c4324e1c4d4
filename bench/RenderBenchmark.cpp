// The cost of turning one row of ten values into SQL: rendered into the row
// of a multi-row insert, or made ready for the parameters of a prepared
// insert. One iteration is one row. Run: render_benchmark
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/write/USqlCreator.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "schema/UTableStruct.h"

namespace larkspan {
namespace {

using data::TFieldType;

struct TColumn {
  const char* Name;
  TFieldType Type;
  const char* DateFormat;
  const char* Value;  // nullptr: NULL
};

// A row of the usual kinds: numbers, texts (one that needs escaping), a
// boolean, dates with a fixed and a detected format, binary data and a NULL.
constexpr TColumn kRow[] = {
    {"id", TFieldType::ftInteger, "", "42"},
    {"name", TFieldType::ftWideString, "", "Chloé Martin"},
    {"note", TFieldType::ftWideMemo, "", "it's \"quoted\" and\r\nbroken"},
    {"amount", TFieldType::ftBCD, "", "1,234.50"},
    {"big", TFieldType::ftLargeint, "", "9223372036854775807"},
    {"flag", TFieldType::ftBoolean, "", "true"},
    {"born", TFieldType::ftDate, "%d/%m/%Y", "05/06/2014"},
    {"at", TFieldType::ftDateTime, "auto detect", "2014-06-01 03:04:05.005"},
    {"bin", TFieldType::ftBlob, "", "00FF10AB00FF10AB00FF10AB00FF10AB"},
    {"gone", TFieldType::ftWideString, "", nullptr},
};

class TTenColumns {
 public:
  TTenColumns() {
    RegisterMysqlDBClasses();
    RegisterMysqlConvertClasses();
    structure_.SetDBType("Mysql");
    structure_.TableName = "t";
    TStringList names;
    for (const TColumn& column : kRow) {
      names.Add(column.Name);
      structure_.SetFieldDataType(column.Name, column.Type);
      if (*column.DateFormat) structure_.DateFormats.SetValue(column.Name, column.DateFormat);
    }
    structure_.SetFieldNames(names);
    Creator.SetTableStruct(&structure_);
    Creator.Prepare();
  }
  TSqlCreator Creator;

 private:
  TTableStruct structure_;
};

void BM_RenderRow(benchmark::State& state) {
  TTenColumns table;
  TSqlTemplate row = table.Creator.MakeTemplate(table.Creator.GetInsertValuesRow());
  std::string pending;
  for (auto _ : state) {
    row.Reset();
    for (std::size_t i = 0; i < std::size(kRow); ++i) {
      const char* value = kRow[i].Value;
      table.Creator.RenderValue(row, i, value ? value : "", value == nullptr);
    }
    // A batch of 500 rows is sent and its text reused.
    if (pending.size() > 200000) pending.clear();
    row.AppendTo(pending);
    pending.push_back(',');
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per row of 10 values");
}
BENCHMARK(BM_RenderRow);

void BM_BindRow(benchmark::State& state) {
  TTenColumns table;
  for (auto _ : state) {
    for (std::size_t i = 0; i < std::size(kRow); ++i) {
      const char* value = kRow[i].Value;
      benchmark::DoNotOptimize(
          table.Creator.GetBindValue(i, value ? value : "", value == nullptr).Text.data());
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per row of 10 values");
}
BENCHMARK(BM_BindRow);

}  // namespace
}  // namespace larkspan

BENCHMARK_MAIN();

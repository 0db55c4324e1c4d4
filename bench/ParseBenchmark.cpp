// The cost of the value work a conversion does per row: detecting and
// parsing one date value, cleaning it for the destination, and reading one
// number value. Run: parse_benchmark [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>

#include "parse/UFieldNumberFormats.h"
#include "parse/UNumberFormatParser.h"
#include "parse/mysql/UMysqlDateFormatParser.h"

namespace larkspan {
namespace {

// An early catalogue entry, a late one, and a value that matches nothing
// (every expression is tried).
constexpr const char* kDateTime = "2014-06-01 03:04:05";
constexpr const char* kIsoZulu = "2014-06-01T03:04:05.123Z";
constexpr const char* kUnreadable = "not a date at all";

void BM_DetectDate(benchmark::State& state, const char* value) {
  TMysqlDateFormatParser parser;
  for (auto _ : state) benchmark::DoNotOptimize(parser.DetectFormat(value));
}
BENCHMARK_CAPTURE(BM_DetectDate, entry19, kDateTime);
BENCHMARK_CAPTURE(BM_DetectDate, entry63, kIsoZulu);
BENCHMARK_CAPTURE(BM_DetectDate, none, kUnreadable);

void BM_ParseDate(benchmark::State& state) {
  TMysqlDateFormatParser parser;
  for (auto _ : state) benchmark::DoNotOptimize(parser.ParseDateTime(kDateTime, "yyyy-mm-dd hh24:mi:ss"));
}
BENCHMARK(BM_ParseDate);

// Detection and parsing of one value, as "detect per record" needs.
void BM_DetectAndParseDate(benchmark::State& state) {
  TMysqlDateFormatParser parser;
  for (auto _ : state) {
    const std::string_view format = parser.DetectFormat(kDateTime);
    benchmark::DoNotOptimize(parser.ParseDateTime(kDateTime, format));
  }
}
BENCHMARK(BM_DetectAndParseDate);

// The writer's per-value work on a date field with a fixed format.
void BM_NormalizeDate(benchmark::State& state) {
  TMysqlDateFormatParser parser;
  for (auto _ : state) benchmark::DoNotOptimize(parser.NormalizeValue(kDateTime, "%Y-%m-%d %H:%i:%s").data());
}
BENCHMARK(BM_NormalizeDate);

void BM_NormalizeDatePerRecord(benchmark::State& state) {
  TMysqlDateFormatParser parser;
  for (auto _ : state) benchmark::DoNotOptimize(parser.NormalizeValue(kIsoZulu, "detect per record").data());
}
BENCHMARK(BM_NormalizeDatePerRecord);

// One number value of a field whose format is already known (every row
// after the first).
void BM_ParseNumber(benchmark::State& state) {
  TFieldNumberFormats formats;
  formats.Reset({"amount"});
  formats.ParseNumber(0, "1,234.50", "SQL");
  for (auto _ : state) benchmark::DoNotOptimize(formats.ParseNumber(0, "1,234.50", "SQL"));
}
BENCHMARK(BM_ParseNumber);

void BM_DetectAndNormalizeNumber(benchmark::State& state) {
  const TNumberFormatParser parser;
  for (auto _ : state) {
    const TNumberFormat format = parser.DetectNumberFormat("1.234,56");
    benchmark::DoNotOptimize(parser.NormalizeNumber("1.234,56", format, "DB"));
  }
}
BENCHMARK(BM_DetectAndNormalizeNumber);

// Building a parser (per table structure): the catalogue is compiled once
// per process, so this is the dialect tables only.
void BM_CreateParser(benchmark::State& state) {
  for (auto _ : state) {
    TMysqlDateFormatParser parser;
    benchmark::DoNotOptimize(parser.FormatList().size());
  }
}
BENCHMARK(BM_CreateParser);

}  // namespace
}  // namespace larkspan

BENCHMARK_MAIN();

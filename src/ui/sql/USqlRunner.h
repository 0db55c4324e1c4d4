#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/data/Connection.h"
#include "platform/data/Query.h"

namespace larkspan::ui {

// What the SQL window asks a run to do, decided before the run starts.
struct TSqlRunRequest {
  std::string Text;
  bool AsQuery = false;
  // Queries only: count the rows first (a count the server cannot compute
  // just leaves the count out).
  bool CountRecords = false;
};

struct TSqlRunResult {
  std::unique_ptr<data::TQuery> Query;  // open, for a query that ran
  std::int64_t RecordCount = -1;        // -1: not counted
  std::int64_t Affected = 0;
  int StatementsRun = 0;
  std::string Error;  // the server's message of the failure that ended the run
  bool Stopped = false;
};

// Runs one text on a connection, on whatever thread calls Run: a query is
// opened for a grid to read; a script runs statement by statement (split by
// the provider's rules) and ends at the first failing statement, or before
// the next statement once a stop is requested.
class TSqlRunner {
public:
  static constexpr std::int64_t ProgressStep = 1000;

  explicit TSqlRunner(data::TConnection& connection) : connection_(connection) {}

  // Told, on the running thread, each time the affected-row count passes a
  // multiple of ProgressStep.
  std::function<void(std::int64_t affected)> OnProgress;

  TSqlRunResult Run(const TSqlRunRequest& request, const std::atomic<bool>& stop);

private:
  void RunQuery(const TSqlRunRequest& request, TSqlRunResult& result);
  void RunScript(const TSqlRunRequest& request, const std::atomic<bool>& stop, TSqlRunResult& result);
  std::int64_t CountRows(const std::string& sql);

  data::TConnection& connection_;
};

// "select 1;  " -> "select 1": a statement sent alone needs no terminator.
std::string WithoutTrailingSemicolons(std::string sql);

}  // namespace larkspan::ui

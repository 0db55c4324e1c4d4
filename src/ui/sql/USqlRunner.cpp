/*
 * Run chooses the query or the script path, and turns any exception from either path into Error,
 * with no query kept. The script path also catches the failure of a single statement itself,
 * stopping there while keeping the counts reached so far.
 */
#include "ui/sql/USqlRunner.h"

#include "platform/data/Script.h"

namespace larkspan::ui {

std::string WithoutTrailingSemicolons(std::string sql) {
  while (!sql.empty() && (static_cast<unsigned char>(sql.back()) <= 32 || sql.back() == ';')) sql.pop_back();
  return sql;
}

TSqlRunResult TSqlRunner::Run(const TSqlRunRequest& request, const std::atomic<bool>& stop) {
  TSqlRunResult result;
  try {
    if (request.AsQuery)
      RunQuery(request, result);
    else
      RunScript(request, stop, result);
  } catch (const std::exception& e) {
    // A query whose open failed never reaches the grid half-built.
    result.Query.reset();
    result.Error = e.what();
  }
  return result;
}

std::int64_t TSqlRunner::CountRows(const std::string& sql) {
  try {
    data::TQuery count(connection_);
    count.SetSQLWithoutParams("select count(*) from (" + sql + ") larkspan_count");
    count.Open();
    return count.Field(0).AsLargeInt();
  } catch (const std::exception&) {
    // Not every query can stand in a derived table (ORDER BY without TOP on
    // SQL Server, duplicate column names): such a query runs uncounted.
    return -1;
  }
}

void TSqlRunner::RunQuery(const TSqlRunRequest& request, TSqlRunResult& result) {
  const std::string sql = WithoutTrailingSemicolons(request.Text);
  // Counting is a separate statement run before the main open. Without CountRecords, RecordCount
  // stays at -1.
  if (request.CountRecords) result.RecordCount = CountRows(sql);
  auto query = std::make_unique<data::TQuery>(connection_);
  query->SetSQLWithoutParams(sql);
  query->Open();
  result.StatementsRun = 1;
  // Affected is set only when positive, so otherwise it keeps 0.
  if (query->RowsAffected() > 0) result.Affected = query->RowsAffected();
  result.Query = std::move(query);
}

void TSqlRunner::RunScript(const TSqlRunRequest& request, const std::atomic<bool>& stop, TSqlRunResult& result) {
  for (const std::string& statement : data::SplitScript(connection_.ProviderName, request.Text)) {
    // Checked before each statement, so a statement already running always finishes.
    if (stop.load()) {
      result.Stopped = true;
      return;
    }
    data::TQuery query(connection_);
    query.SetSQLWithoutParams(statement);
    try {
      query.Execute();
    } catch (const std::exception& e) {
      result.Error = e.what();
      return;
    }
    ++result.StatementsRun;
    const std::int64_t affected = query.RowsAffected();
    if (affected <= 0) continue;
    const std::int64_t before = result.Affected;
    result.Affected += affected;
    // Reports only when a multiple of 1000 is crossed. For example, 900 plus 250 gives 1150, and
    // 1150/1000 = 1 > 0, so it reports. Adding 500 more gives 1650, still 1, so there is no
    // report.
    if (OnProgress && result.Affected / ProgressStep > before / ProgressStep) OnProgress(result.Affected);
  }
}

}  // namespace larkspan::ui

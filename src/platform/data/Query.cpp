/*
 * Runs statements through a driver statement borrowed from the connection and exposes the current
 * row of a forward-only result through TField objects. SetSQL parses parameters and rebuilds the
 * parameter list. Open or Execute then obtain a statement through EnsureStatement and mark its
 * driver as streaming while results are pending. Close clears that mark and releases the statement
 * unless it is prepared. Fields read through the query's result_ and eof_, so they give null or
 * empty once the rows are read through or the query is closed.
 */
#include "platform/data/Query.h"

#include "platform/Utf8.h"

namespace larkspan::data {

bool TField::IsNull() const {
  // Without a result, or past the end, the field reads as null rather than touching a result that
  // ReachedEnd already cleared.
  return !query_->result_ || query_->eof_ || query_->result_->IsNull(index_);
}

std::string_view TField::AsText() const {
  if (!query_->result_ || query_->eof_) return {};
  return query_->result_->Text(index_);
}

std::string_view TField::AsBytes() const {
  if (!query_->result_ || query_->eof_) return {};
  return query_->result_->Bytes(index_);
}

bool TField::AsDateTime(TDateTimeParts& parts) const {
  if (!query_->result_ || query_->eof_) return false;
  return query_->result_->DateTime(index_, parts);
}

std::int64_t TField::AsLargeInt() const {
  // Blanks around the text are dropped before parsing, so a padded " 42 " gives 42.
  const std::string_view text = TrimBlanks(AsText());
  long long value = 0;
  if (!TryParseInteger(text, value)) {
    throw EDatabaseError("'" + std::string(text) + "' is not a valid integer value for field '" +
                         Name() + "'");
  }
  return value;
}

TQuery::TQuery(TConnection& connection) : connection_(connection) { connection_.Attach(this); }

TQuery::~TQuery() {
  try {
    Disconnected();
  } catch (const std::exception&) {
    // A query freed while its server is gone must not take the caller down.
  }
  connection_.Detach(this);
}

void TQuery::SetSQL(std::string sql) {
  // Setting the same non-empty text again keeps the open result, the prepared statement and the
  // parameter values; an empty text is reprocessed every time.
  if (sql == sql_ && !sql_.empty()) return;
  Close();
  Unprepare();
  withoutParams_ = false;
  sql_ = std::move(sql);
  // The dialect follows the connection's provider, so a ':' inside MySQL backquotes or T-SQL
  // brackets is not taken as a parameter.
  parsed_ = ParseParams(sql_, SqlDialectOf(connection_.ProviderName));
  params_.Assign(parsed_.Positions);
}

void TQuery::SetSQLWithoutParams(std::string_view sql) {
  Close();
  Unprepare();
  sql_.clear();
  parsed_.Positions.clear();
  parsed_.Sql.assign(sql);
  params_.Assign(parsed_.Positions);
  withoutParams_ = true;
}

void TQuery::SetFetchRows(int rows) {
  // Values below one are raised to one, so 0 or -5 become 1.
  fetchRows_ = rows < 1 ? 1 : rows;
  // An existing statement gets the new value at once; a statement made later gets it in
  // EnsureStatement.
  if (statement_) statement_->SetFetchRows(fetchRows_);
}

void TQuery::SetReadAhead(bool readAhead) {
  readAhead_ = readAhead;
  if (statement_) statement_->SetReadAhead(readAhead_);
}

void TQuery::EnsureStatement() {
  // A statement made on a side connection (while another result streamed)
  // would run outside the transaction: move it to the main connection.
  if (statement_ && connection_.InTransaction() && !connection_.IsMainDriver(*driver_)) {
    ReleaseStatement();
  }
  if (statement_) return;
  // The statement stays tied to this driver until ReleaseStatement, and driver_ is the driver that
  // SetStreaming marks.
  driver_ = &connection_.FreeDriver();
  statement_ = driver_->NewStatement();
  statement_->SetFetchRows(fetchRows_);
  statement_->SetReadAhead(readAhead_);
}

void TQuery::ReleaseStatement() {
  statement_.reset();
  driver_ = nullptr;
}

void TQuery::Prepare() {
  Close();
  EnsureStatement();
  // The placeholder count tells the driver how many '?' values later executions bring.
  statement_->Prepare(parsed_.Sql, parsed_.Positions.size());
}

void TQuery::Unprepare() {
  Close();
  if (statement_ && statement_->Prepared()) statement_->Unprepare();
  ReleaseStatement();
}

bool TQuery::Prepared() const { return statement_ && statement_->Prepared(); }

void TQuery::Open() {
  Close();
  EnsureStatement();
  statement_->Execute(parsed_.Sql, params_.Positional());
  // The driver is marked streaming before any result is read, and stays marked until ReachedEnd or
  // Close clears it.
  connection_.SetStreaming(*driver_, true);
  TDriverResult* result = statement_->Result();
  try {
    while (!result && statement_->NextResult()) result = statement_->Result();
  } catch (...) {
    Close();
    throw;
  }
  // A statement that produced only row counts still leaves its count in RowsAffected before the
  // error is raised.
  if (!result) {
    rowsAffected_ = statement_->RowsAffected();
    Close();
    throw EDatabaseError("The statement returned no result set");
  }
  BindResult(result);
  active_ = true;
  eof_ = false;
  recNo_ = 0;
  // Fetching the first row here makes Eof true right after Open for an empty result, and RecNo 1
  // otherwise.
  Next();
}

void TQuery::BindResult(TDriverResult* result) {
  result_ = result;
  columns_ = result->Columns();
  fields_.assign(columns_.size(), TField{});
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    fields_[i].query_ = this;
    // Each field points into columns_, which is replaced only by the next BindResult together with
    // fields_, so the pointers stay valid while the result is bound.
    fields_[i].info_ = &columns_[i];
    fields_[i].index_ = i;
  }
}

void TQuery::Next() {
  // Calling Next past the end does nothing but keep Eof true.
  if (eof_ || !result_) {
    eof_ = true;
    return;
  }
  bool fetched;
  try {
    fetched = result_->Fetch();
  } catch (...) {
    // A broken result has no further rows; the error goes to the caller and
    // the connection is freed for other statements.
    Close();
    throw;
  }
  if (fetched) {
    ++recNo_;
    return;
  }
  ReachedEnd();
}

void TQuery::ReachedEnd() {
  eof_ = true;
  // result_ is cleared before draining, so fields read as empty even when draining throws.
  result_ = nullptr;
  // Read what follows the rows (more results, or an error raised after
  // them) so that the connection is free again.
  try {
    // The loop body is empty because NextResult itself consumes each following result.
    while (statement_->NextResult()) {
    }
    statement_->CloseCursor();
  } catch (...) {
    // Streaming is cleared on both paths, so a failure while draining does not leave the driver
    // marked.
    connection_.SetStreaming(*driver_, false);
    throw;
  }
  connection_.SetStreaming(*driver_, false);
}

void TQuery::Execute() {
  Close();
  EnsureStatement();
  connection_.SetStreaming(*driver_, true);
  try {
    statement_->Execute(parsed_.Sql, params_.Positional());
    std::int64_t total = -1;
    // Counts below zero mean no count and are ignored, and total stays -1 only when no result
    // reported one; for example, counts -1, 3, 2 give 0+3=3, then 5.
    const auto add = [&total](std::int64_t count) {
      if (count >= 0) total = (total < 0 ? 0 : total) + count;
    };
    add(statement_->RowsAffected());
    while (statement_->NextResult()) add(statement_->RowsAffected());
    rowsAffected_ = total;
  } catch (...) {
    Close();
    throw;
  }
  // Close also runs on success, which clears the streaming mark and releases an unprepared
  // statement.
  Close();
}

void TQuery::Close() {
  if (statement_) {
    try {
      statement_->CloseCursor();
    } catch (const std::exception&) {
      // Discarding a result of a broken connection; the next use reports it.
    }
    if (driver_) connection_.SetStreaming(*driver_, false);
    // A prepared statement is kept for the next Open or Execute; any other is released together
    // with its driver.
    if (!statement_->Prepared()) ReleaseStatement();
  }
  result_ = nullptr;
  active_ = false;
  eof_ = true;
}

void TQuery::Disconnected() {
  Close();
  // Unlike Close, this also drops a prepared statement.
  ReleaseStatement();
}

TField* TQuery::FindField(std::string_view name) {
  for (auto& field : fields_) {
    // Names match ignoring ASCII case, and when a result repeats a name the first column with it
    // wins.
    if (SameTextAscii(field.Name(), name)) return &field;
  }
  return nullptr;
}

TField& TQuery::FieldByName(std::string_view name) {
  if (TField* field = FindField(name)) return *field;
  throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

}  // namespace larkspan::data

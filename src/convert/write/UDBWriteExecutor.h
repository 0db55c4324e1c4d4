#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "convert/write/URowValueStore.h"
#include "convert/write/UWriteEvents.h"
#include "platform/Object.h"
#include "platform/StringList.h"

namespace larkspan {

class TSqlCreator;

namespace data {
class TQuery;
}

// How the destination takes statements, as its writer found out.
struct TWriteSettings {
  // The longest statement the server takes, in bytes; 0 when unlimited.
  std::size_t MaxStatementBytes = 0;
  // The table cannot undo a failed statement, which may then have written
  // part of its rows: every row goes in a statement of its own.
  bool OneRowPerStatement = false;
  // Ends a multi-row insert so that a row whose key already exists is
  // skipped, and nothing else is; empty when the destination has no such
  // form.
  std::string SkipExistingKeyClause;
};

// One strategy for putting rows into the destination table. The writer
// gives it its query and creator (neither owned), then Prepare; per row SetValue for every field and PostRow; finally Finish.
// A row the destination refuses goes to the events (TWriteEvents); a value
// that cannot be converted raises EConvertError from SetValue, and the row
// is then abandoned (nothing of it reaches the next row).
class TDBWriteExecutor : public TObject {
 public:
  explicit TDBWriteExecutor(int batchSize) : batchSize_(batchSize) {}

  virtual void Prepare() = 0;
  virtual void Finish() = 0;
  virtual void PostRow(std::int64_t row) = 0;
  virtual void SetValue(std::int64_t row, std::size_t i, std::string_view value, bool isNull) = 0;
  virtual void SetQuery(data::TQuery* query) { query_ = query; }

  void SetSqlCreator(TSqlCreator* creator) { creator_ = creator; }
  void SetSettings(TWriteSettings settings) { settings_ = std::move(settings); }
  void SetEvents(TWriteEvents* events) { events_ = events; }

  int BatchSize() const { return batchSize_; }
  std::int64_t LastRow() const { return lastRow_; }
  // Rows skipped because their key already existed.
  virtual std::int64_t SkippedRows() const { return skippedRows_; }
  // Rows handed to the events as failed.
  virtual std::int64_t FailedRows() const { return failedRows_; }

 protected:
  data::TQuery& Query() const;
  TSqlCreator& Creator() const;
  const TWriteSettings& Settings() const { return settings_; }
  TWriteEvents* Events() const { return events_; }
  // Hands row `row` of the store to the events as failed.
  void RowFailed(const TRowValueStore& store, std::size_t row, std::string_view message);
  // The statement text for an error message: its beginning when it is long.
  static void AppendStatementForMessage(std::string& out, std::string_view sql);
  // "Row too large ..." for a statement that would exceed the server's limit.
  std::string TooLargeMessage(std::size_t statementBytes) const;
  bool FitsServer(std::size_t statementBytes) const {
    return settings_.MaxStatementBytes == 0 || statementBytes <= settings_.MaxStatementBytes;
  }

  std::int64_t lastRow_ = -1;
  std::int64_t skippedRows_ = 0;

 private:
  data::TQuery* query_ = nullptr;
  int batchSize_;
  TSqlCreator* creator_ = nullptr;
  TWriteSettings settings_;
  TWriteEvents* events_ = nullptr;
  TRowError error_;
  std::int64_t failedRows_ = 0;
};

}  // namespace larkspan

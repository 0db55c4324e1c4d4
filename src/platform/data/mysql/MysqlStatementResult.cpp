/*
 * Reads prepared-statement result sets with every column bound as a text buffer. Open fetches the
 * metadata, describes the columns and binds one buffer per column. Fetch exposes the buffers as
 * the row values, and FetchTruncated grows any buffer a value overflowed and fetches that column
 * again. The buffers persist across Open calls, so they only ever grow.
 */
#include "platform/data/mysql/MysqlStatementResult.h"

#include <algorithm>
#include <memory>

#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {
namespace {

// First buffer sizes: the column's declared length, within bounds that keep
// wide columns (TEXT, BLOB: gigabytes declared) from reserving memory
// before a value needs it.
constexpr unsigned long kMinBuffer = 64;
// Example: a VARCHAR reporting length 80 gets 81 bytes, an INT of length 11 gets the 64-byte
// minimum, and a TEXT of length 65535 reaches the 64 KiB cap.
constexpr unsigned long kMaxFirstBuffer = 64 * 1024;

}  // namespace

void TMysqlStatementResult::Open(MYSQL_STMT* statement, bool useUnicode) {
  Close();
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> metadata(mysql_stmt_result_metadata(statement),
                                                                    &mysql_free_result);
  if (!metadata) ThrowMysqlStatementError(statement);
  const unsigned count = mysql_num_fields(metadata.get());
  const MYSQL_FIELD* fields = mysql_fetch_fields(metadata.get());
  Describe(fields, count, useUnicode);

  // buffers_ is resized rather than reassigned, so buffers grown for an earlier set stay large.
  binds_.assign(count, MYSQL_BIND{});
  buffers_.resize(count);
  lengths_.assign(count, 0);
  nulls_.assign(count, 0);
  truncated_.assign(count, 0);
  values_.assign(count, nullptr);
  for (unsigned i = 0; i < count; ++i) {
    const unsigned long wanted = std::clamp(fields[i].length + 1, kMinBuffer, kMaxFirstBuffer);
    if (buffers_[i].size() < wanted) buffers_[i].resize(wanted);
    MYSQL_BIND& bind = binds_[i];
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = buffers_[i].data();
    bind.buffer_length = buffers_[i].size();
    bind.length = &lengths_[i];
    bind.is_null = &nulls_[i];
    bind.error = &truncated_[i];
  }
  // A set without columns binds nothing. statement_ is set only after binding succeeds, so a
  // failed Open leaves the result closed.
  if (count > 0 && mysql_stmt_bind_result(statement, binds_.data()) != 0) ThrowMysqlStatementError(statement);
  statement_ = statement;
  finished_ = false;
}

bool TMysqlStatementResult::Fetch() {
  if (statement_ == nullptr) return false;
  const int status = mysql_stmt_fetch(statement_);
  if (status == MYSQL_NO_DATA) {
    ClearRow();
    finished_ = true;
    return false;
  }
  // Status 1 is a failure; finished_ is set so this set no longer counts as pending.
  if (status == 1) {
    ClearRow();
    finished_ = true;
    ThrowMysqlStatementError(statement_);
  }
  if (status == MYSQL_DATA_TRUNCATED) FetchTruncated();
  for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = nulls_[i] ? nullptr : buffers_[i].data();
  SetRow(values_.data(), lengths_.data());
  return true;
}

void TMysqlStatementResult::FetchTruncated() {
  bool grown = false;
  for (unsigned i = 0; i < binds_.size(); ++i) {
    // Null values and values that fit are left as fetched; lengths_ holds each value's full length
    // even when it was truncated.
    if (nulls_[i] || lengths_[i] <= binds_[i].buffer_length) continue;
    buffers_[i].resize(lengths_[i] + 1);
    binds_[i].buffer = buffers_[i].data();
    binds_[i].buffer_length = buffers_[i].size();
    if (mysql_stmt_fetch_column(statement_, &binds_[i], i, 0) != 0) ThrowMysqlStatementError(statement_);
    grown = true;
  }
  // The library copied the binds; later rows must land in the grown buffers.
  if (grown && mysql_stmt_bind_result(statement_, binds_.data()) != 0) ThrowMysqlStatementError(statement_);
}

void TMysqlStatementResult::Close() noexcept {
  ClearRow();
  statement_ = nullptr;
}

}  // namespace larkspan::data

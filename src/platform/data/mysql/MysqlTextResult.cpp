/*
 * Wraps a streaming plain-query result. The constructor describes the columns, Fetch hands out
 * each row's values and lengths until the rows end, and Close frees the result, as the destructor
 * also does.
 */
#include "platform/data/mysql/MysqlTextResult.h"

#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {

TMysqlTextResult::TMysqlTextResult(MYSQL* connection, MYSQL_RES* result, bool useUnicode)
    : connection_(connection), result_(result) {
  Describe(mysql_fetch_fields(result_), mysql_num_fields(result_), useUnicode);
}

TMysqlTextResult::~TMysqlTextResult() { Close(); }

bool TMysqlTextResult::Fetch() {
  if (result_ == nullptr) return false;
  const MYSQL_ROW row = mysql_fetch_row(result_);
  if (row == nullptr) {
    ClearRow();
    finished_ = true;
    // The end of the rows and a failure look alike but for the error number.
    if (mysql_errno(connection_) != 0) ThrowMysqlError(connection_);
    return false;
  }
  // The row's pointers stay valid only until the next fetch.
  SetRow(row, mysql_fetch_lengths(result_));
  return true;
}

void TMysqlTextResult::Close() noexcept {
  ClearRow();
  if (result_ != nullptr) {
    mysql_free_result(result_);
    result_ = nullptr;
  }
}

}  // namespace larkspan::data

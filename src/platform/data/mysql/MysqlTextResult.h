#pragma once

#include <mysql.h>

#include "platform/data/mysql/MysqlResultBase.h"

namespace larkspan::data {

// A result of a plain query, streamed row by row (mysql_use_result): the
// values are views into the client library's row buffer.
class TMysqlTextResult final : public TMysqlResultBase {
public:
  // Takes ownership of result.
  TMysqlTextResult(MYSQL* connection, MYSQL_RES* result, bool useUnicode);
  ~TMysqlTextResult() override;
  TMysqlTextResult(const TMysqlTextResult&) = delete;
  TMysqlTextResult& operator=(const TMysqlTextResult&) = delete;

  bool Fetch() override;
  // Past the last row: the connection no longer carries any of its rows.
  bool Finished() const { return result_ == nullptr || finished_; }
  // Frees the result, reading past its unread rows (which the server sends
  // anyway) without converting them.
  void Close() noexcept;

private:
  MYSQL* connection_;
  MYSQL_RES* result_;
  bool finished_ = false;
};

}  // namespace larkspan::data

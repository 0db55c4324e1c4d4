#pragma once

#include <mysql.h>

#include <string>
#include <vector>

#include "platform/data/mysql/MysqlResultBase.h"

namespace larkspan::data {

// A result of a prepared statement. Every column is bound as text into a
// buffer of its own that grows to the longest value seen (a value longer
// than its buffer is fetched again into the grown buffer), so the row loop
// allocates nothing once the buffers are large enough. Values are read in
// the same text forms as the plain-query results give.
class TMysqlStatementResult final : public TMysqlResultBase {
public:
  // Binds the current result set of statement; kept for further result sets
  // and executions so the buffers are reused.
  void Open(MYSQL_STMT* statement, bool useUnicode);
  bool Fetch() override;
  bool Finished() const { return statement_ == nullptr || finished_; }
  // Detaches from the statement; freeing its rows is the statement's job.
  void Close() noexcept;

private:
  void FetchTruncated();

  MYSQL_STMT* statement_ = nullptr;
  bool finished_ = false;
  std::vector<MYSQL_BIND> binds_;
  std::vector<std::string> buffers_;
  std::vector<unsigned long> lengths_;
  std::vector<my_bool> nulls_;
  std::vector<my_bool> truncated_;
  std::vector<const char*> values_;
};

}  // namespace larkspan::data

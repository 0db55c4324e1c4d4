#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Driver.h"
#include "platform/data/ReadAhead.h"
#include "platform/data/odbc/OdbcHandles.h"

namespace larkspan::data::odbc {

// The open result set of a statement. Columns with a known small width are
// bound into arrays and fetched many rows per round trip; once a column
// without a useful bound appears (MAX types, text, image), it and every
// column after it are read row by row with SQLGetData, as ODBC requires.
// The statement points into the result's buffers while it exists: the
// result unbinds them when it goes (and when its binding fails part-way).
//
// With read-ahead, a worker thread fetches the next blocks into a ring of
// buffers while the caller works on the current one; it then alone uses
// the statement until the rows end, fail, or the result goes. Errors reach
// the caller at the row where they would have without it. Results with
// unbound columns are read without it (SQLGetData follows each fetch).
class OdbcResult : public TDriverResult {
public:
  // The statement handle must outlive the result; server (may be null)
  // names the server in timeout errors.
  OdbcResult(SQLHSTMT stmt, int fetchRows, const OdbcServer* server, bool readAhead = false);
  ~OdbcResult() override;

  const std::vector<TColumnInfo>& Columns() const override { return columns_; }
  bool Fetch() override;
  bool IsNull(std::size_t column) override;
  std::string_view Text(std::size_t column) override;
  std::string_view Bytes(std::size_t column) override;
  bool DateTime(std::size_t column, TDateTimeParts& parts) override;

private:
  enum class TFetchKind { Integer, Float, Single, Bit, Char, Binary };

  struct Column {
    // Set while the result is made; the fetching thread reads them.
    TFetchKind kind;
    bool bound;        // array-bound; otherwise read with SQLGetData
    SQLLEN width = 0;  // bytes per row in buffer
    SQLSMALLINT cType = SQL_C_CHAR;
    // The current row's, on the caller's thread.
    std::string value;  // text of the current row (formatted or read in parts)
    bool valueReady = false;
    bool isNull = false;
  };

  // One fetch's rows: the bound columns' values and indicators.
  struct Block {
    std::vector<std::vector<char>> buffers;  // per column; empty when unbound
    std::vector<std::vector<SQLLEN>> indicators;
    std::vector<SQLUSMALLINT> rowStatus;
    SQLULEN rows = 0;
  };

  void Describe();
  void Bind();
  // Points the statement's bindings at the block, making its buffers first.
  void BindBlock(Block& block);
  // Fetches the next rows into the block; false at the end of the rows.
  bool FetchBlock(Block& block);
  // Moves to the next block; false at the end of the rows.
  bool NextBlock();
  // Resets the statement's bindings and array settings.
  void Unbind() noexcept;
  void ReadUnboundColumns();
  void ReadInParts(std::size_t index);
  const char* Cell(std::size_t index) const {
    return block_->buffers[index].data() +
           static_cast<std::size_t>(rowInBlock_) * static_cast<std::size_t>(fetch_[index].width);
  }
  SQLLEN Indicator(std::size_t index) const { return block_->indicators[index][rowInBlock_]; }
  void FormatCell(std::size_t index);

  SQLHSTMT stmt_;
  const OdbcServer* server_;
  std::vector<TColumnInfo> columns_;
  std::vector<Column> fetch_;
  SQLULEN rowInBlock_ = 0;
  SQLULEN arraySize_ = 1;
  bool readAheadWanted_;
  std::vector<Block> blocks_;
  Block* block_ = nullptr;       // the current row's
  Block* boundBlock_ = nullptr;  // the statement's bindings point here
  std::unique_ptr<TReadAhead> readAhead_;
  bool started_ = false;
  bool finished_ = false;
  std::vector<char> chunk_;
};

}  // namespace larkspan::data::odbc

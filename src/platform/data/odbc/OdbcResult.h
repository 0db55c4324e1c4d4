#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "platform/data/Driver.h"
#include "platform/data/odbc/OdbcHandles.h"

namespace larkspan::data::odbc {

// The open result set of a statement. Columns with a known small width are
// bound into arrays and fetched many rows per round trip; once a column
// without a useful bound appears (MAX types, text, image), it and every
// column after it are read row by row with SQLGetData, as ODBC requires.
// The statement points into the result's buffers while it exists: the
// result unbinds them when it goes (and when its binding fails part-way).
class OdbcResult : public TDriverResult {
public:
  // The statement handle must outlive the result; server (may be null)
  // names the server in timeout errors.
  OdbcResult(SQLHSTMT stmt, int fetchRows, const OdbcServer* server);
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
    TFetchKind kind;
    bool bound;       // array-bound; otherwise read with SQLGetData
    SQLLEN width = 0;  // bytes per row in buffer
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;
    std::string value;  // text of the current row (formatted or read in parts)
    bool valueReady = false;
    bool isNull = false;
  };

  void Describe();
  void Bind();
  // Resets the statement's bindings and array settings.
  void Unbind() noexcept;
  void ReadUnboundColumns();
  void ReadInParts(std::size_t index);
  const char* Cell(const Column& column) const {
    return column.buffer.data() + static_cast<std::size_t>(rowInBlock_) * column.width;
  }
  SQLLEN Indicator(const Column& column) const { return column.indicators[rowInBlock_]; }
  void FormatCell(std::size_t index);

  SQLHSTMT stmt_;
  const OdbcServer* server_;
  std::vector<TColumnInfo> columns_;
  std::vector<Column> fetch_;
  SQLULEN rowsInBlock_ = 0;
  SQLULEN rowInBlock_ = 0;
  SQLULEN arraySize_ = 1;
  std::vector<SQLUSMALLINT> rowStatus_;
  bool started_ = false;
  bool finished_ = false;
  std::vector<char> chunk_;
};

}  // namespace larkspan::data::odbc

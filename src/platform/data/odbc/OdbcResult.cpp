/*
 * Reads one result set of an ODBC statement and serves its cells as text. Describe maps each
 * column to a field type and a fetch kind with a buffer width. Bind picks a row-array size and a
 * block count, and BindBlock points the statement at one block's column buffers. Fetch steps
 * through the rows of the current block and calls NextBlock for more, which fetches directly or
 * takes blocks filled by a TReadAhead worker. Bound cells are formatted lazily on first access,
 * while columns from the first large one on are read with SQLGetData on every row.
 */
#include "platform/data/odbc/OdbcResult.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/Utf8.h"
#include "platform/data/DateTimeText.h"
#include "platform/data/odbc/OdbcHandles.h"
#include "platform/data/odbc/OdbcTypeMap.h"

namespace larkspan::data::odbc {
namespace {

// Buffer size for each SQLGetData call on an unbound text or binary column.
constexpr std::size_t kChunkSize = 64 * 1024;

// Blocks read ahead take up to this much memory together (at least two
// blocks are read ahead, whatever their size).
constexpr std::size_t kReadAheadBudget = 32 * 1024 * 1024;
// Caps the block count when blocks are small, whatever the memory budget would allow.
constexpr std::size_t kMaxReadAheadBlocks = 1024;

bool IsDateOrTime(TFieldType type) {
  using enum TFieldType;
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
         type == ftTimeStampOffset;
}

std::string LowerTypeName(std::string_view typeName) {
  std::string name = AsciiLower(typeName);
  // Identity columns are reported as "int identity".
  if (const auto blank = name.find(' '); blank != std::string::npos) name.resize(blank);
  return name;
}

// A signed 64-bit value needs at most 20 characters, so to_chars always fits in the buffer.
void FormatNumber(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.assign(buffer, end);
}

template <typename Float>
void FormatFloat(std::string& out, Float value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.assign(buffer, end);
}

}  // namespace

// Describe must run first because Bind needs each column's width and bound flag. A fetchRows below
// 1 counts as 1. If Bind fails, the statement is returned to single-row fetch with no bindings
// before rethrowing.
OdbcResult::OdbcResult(SQLHSTMT stmt, int fetchRows, const OdbcServer* server, bool readAhead)
    : stmt_(stmt), server_(server), readAheadWanted_(readAhead) {
  Describe();
  arraySize_ = static_cast<SQLULEN>(fetchRows < 1 ? 1 : fetchRows);
  try {
    Bind();
  } catch (...) {
    Unbind();
    throw;
  }
}

OdbcResult::~OdbcResult() {
  // The worker must be done with the statement and the buffers first.
  readAhead_.reset();
  // Leaves the statement with no bindings and no pointers into the buffers that are freed with
  // this object.
  Unbind();
}

void OdbcResult::Describe() {
  SQLSMALLINT count = 0;
  CheckOdbc(SQLNumResultCols(stmt_, &count), SQL_HANDLE_STMT, stmt_, "SQLNumResultCols");
  columns_.resize(static_cast<std::size_t>(count));
  fetch_.resize(static_cast<std::size_t>(count));
  bool large = false;
  for (SQLUSMALLINT i = 0; i < static_cast<SQLUSMALLINT>(count); ++i) {
    SQLCHAR name[512];
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    CheckOdbc(SQLDescribeCol(stmt_, i + 1, name, sizeof name, &nameLength, &sqlType, &size,
                             &digits, &nullable),
              SQL_HANDLE_STMT, stmt_, "SQLDescribeCol");
    SQLCHAR typeName[128] = {0};
    SQLSMALLINT typeLength = 0;
    // The result is not checked. On failure typeName stays zeroed, so the type name is empty.
    SQLColAttribute(stmt_, i + 1, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLength,
                    nullptr);

    TColumnInfo& info = columns_[i];
    info.Name.assign(reinterpret_cast<char*>(name), static_cast<std::size_t>(nameLength));
    info.TypeName = LowerTypeName(reinterpret_cast<char*>(typeName));
    const auto columnSize = static_cast<long long>(size);
    info.DataType = OdbcFieldType(sqlType, info.TypeName, columnSize);
    info.Nullable = nullable != SQL_NO_NULLS;
    // For decimal and numeric columns, the reported column size is the precision and the digits
    // are the scale.
    if (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) {
      info.Precision = static_cast<int>(size);
      info.Scale = digits;
    } else if (IsDateOrTime(info.DataType)) {
      info.Scale = digits;  // fraction digits
    }
    const bool columnIsLarge = IsLargeOdbcColumn(sqlType, columnSize);
    // A Size of 0 marks a large column.
    info.Size = columnIsLarge ? 0 : static_cast<int>(size);

    Column& column = fetch_[i];
    switch (info.DataType) {
      case TFieldType::ftByte:
      case TFieldType::ftSmallint:
      case TFieldType::ftInteger:
      case TFieldType::ftLargeint: column.kind = TFetchKind::Integer; break;
      case TFieldType::ftFloat: column.kind = TFetchKind::Float; break;
      case TFieldType::ftSingle: column.kind = TFetchKind::Single; break;
      case TFieldType::ftBoolean: column.kind = TFetchKind::Bit; break;
      case TFieldType::ftBytes:
      case TFieldType::ftVarBytes:
      case TFieldType::ftBlob: column.kind = TFetchKind::Binary; break;
      default: column.kind = TFetchKind::Char; break;
    }
    // large stays true from the first large column on, so that column and every later one are left
    // unbound and read with SQLGetData. Drivers commonly allow SQLGetData only on columns after
    // the last bound one.
    large = large || columnIsLarge;
    column.bound = !large;
    switch (column.kind) {
      case TFetchKind::Integer:
      case TFetchKind::Float:
      case TFetchKind::Single: column.width = 8; break;
      case TFetchKind::Bit: column.width = 1; break;
      // Binary buffers hold the declared size, with at least one byte.
      case TFetchKind::Binary: column.width = static_cast<SQLLEN>(size > 0 ? size : 1); break;
      case TFetchKind::Char:
        // Example: nvarchar(50) reports size 50 and gets 50 * 4 + 1 = 201 bytes, which is 200
        // bytes of UTF-8 plus the NUL.
        if (info.DataType == TFieldType::ftFixedChar || info.DataType == TFieldType::ftString ||
            info.DataType == TFieldType::ftFixedWideChar ||
            info.DataType == TFieldType::ftWideString) {
          // UTF-8 needs up to four bytes for what the server counts as one
          // or two characters.
          column.width = static_cast<SQLLEN>(size * 4 + 1);
        } else {
          column.width = static_cast<SQLLEN>(size + 64);  // numbers, dates, GUIDs
        }
        break;
    }
  }
}

// rowWidth is the sum over bound columns of the buffer width plus one indicator. The row count per
// block is then cut so that one block stays within 16 MiB. Example: 4 KiB rows allow at most 4096
// rows per block.
void OdbcResult::Bind() {
  // Array fetch only when every column is bound; SQLGetData of later
  // columns needs one row per fetch.
  bool allBound = true;
  SQLLEN rowWidth = 0;
  for (auto& column : fetch_) {
    allBound = allBound && column.bound;
    if (column.bound) rowWidth += column.width + static_cast<SQLLEN>(sizeof(SQLLEN));
    switch (column.kind) {
      case TFetchKind::Integer: column.cType = SQL_C_SBIGINT; break;
      case TFetchKind::Float:
      case TFetchKind::Single: column.cType = SQL_C_DOUBLE; break;
      case TFetchKind::Bit: column.cType = SQL_C_BIT; break;
      case TFetchKind::Binary: column.cType = SQL_C_BINARY; break;
      case TFetchKind::Char: column.cType = SQL_C_CHAR; break;
    }
  }
  // When any column is unbound, every fetch returns exactly one row.
  if (!allBound) arraySize_ = 1;
  // Wide text columns make wide rows: keep one block within a budget.
  constexpr SQLLEN kBlockBudget = 16 * 1024 * 1024;
  if (rowWidth > 0) {
    arraySize_ = std::max<SQLULEN>(1, std::min<SQLULEN>(arraySize_, static_cast<SQLULEN>(kBlockBudget / rowWidth)));
  }
  std::size_t blocks = 1;
  // Read-ahead needs every column bound, because unbound columns must be read with SQLGetData on
  // the row just fetched.
  if (readAheadWanted_ && allBound && rowWidth > 0) {
    const auto blockBytes = static_cast<std::size_t>(rowWidth) * arraySize_;
    // Example: 100-byte rows fetched 100 at a time make 10000-byte blocks. 32 MiB divided by that
    // is 3355, which is clamped to 1024 blocks. For 16 MiB blocks the result is exactly 2.
    blocks = std::clamp<std::size_t>(kReadAheadBudget / blockBytes, 2, kMaxReadAheadBlocks);
  }
  blocks_.resize(blocks);
  // Column-wise binding: each column's buffer holds arraySize_ values of its width side by side.
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
  CheckOdbc(SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(arraySize_), 0),
            SQL_HANDLE_STMT, stmt_, "SQL_ATTR_ROW_ARRAY_SIZE");
  // Only the first block is bound now. The other blocks get their buffers when they are first
  // fetched into.
  BindBlock(blocks_.front());
}

// Buffers are allocated on a block's first binding and reused after that. Rebinding only redirects
// the rows-fetched, row-status and column pointers, so the next SQLFetch fills this block.
void OdbcResult::BindBlock(Block& block) {
  if (block.buffers.empty()) {
    block.buffers.resize(fetch_.size());
    block.indicators.resize(fetch_.size());
    for (std::size_t i = 0; i < fetch_.size(); ++i) {
      if (!fetch_[i].bound) continue;
      block.buffers[i].resize(static_cast<std::size_t>(fetch_[i].width) * arraySize_);
      block.indicators[i].resize(arraySize_);
    }
    block.rowStatus.assign(arraySize_, SQL_ROW_SUCCESS);
  }
  boundBlock_ = &block;
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &block.rows, 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_STATUS_PTR, block.rowStatus.data(), 0);
  for (std::size_t i = 0; i < fetch_.size(); ++i) {
    const Column& column = fetch_[i];
    if (!column.bound) continue;
    CheckOdbc(SQLBindCol(stmt_, static_cast<SQLUSMALLINT>(i + 1), column.cType, block.buffers[i].data(),
                         column.width, block.indicators[i].data()),
              SQL_HANDLE_STMT, stmt_, "SQLBindCol");
  }
}

void OdbcResult::Unbind() noexcept {
  // Errors are ignored so that this can run in the destructor and in the constructor's cleanup.
  SQLFreeStmt(stmt_, SQL_UNBIND);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  boundBlock_ = nullptr;
}

// Returns false at the end of the result. A warning-only SQL_SUCCESS_WITH_INFO passes, but error
// diagnostics or any row marked SQL_ROW_ERROR throw, so a block with a failed row is not returned.
bool OdbcResult::FetchBlock(Block& block) {
  if (boundBlock_ != &block) BindBlock(block);
  const SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) return false;
  CheckOdbcStrict(rc, SQL_HANDLE_STMT, stmt_, "SQLFetch", server_);
  // A successful fetch that returned zero rows is treated as the end too.
  if (block.rows == 0) return false;
  for (SQLULEN row = 0; row < block.rows; ++row) {
    if (block.rowStatus[row] == SQL_ROW_ERROR) {
      ThrowOdbcError(SQL_HANDLE_STMT, stmt_, "SQLFetch", server_);
    }
  }
  return true;
}

bool OdbcResult::NextBlock() {
  // With a single block, fetching happens here on the caller's thread.
  if (blocks_.size() < 2) {
    block_ = &blocks_.front();
    return FetchBlock(*block_);
  }
  if (!readAhead_) {
    // The read-ahead is created on first use, with one slot per block and FetchBlock as the fill
    // step. Take yields the slot of a filled block, or nothing once no rows are left.
    readAhead_ = std::make_unique<TReadAhead>(
        blocks_.size(), [this](std::size_t slot) { return FetchBlock(blocks_[slot]); });
  }
  std::optional<std::size_t> slot;
  try {
    slot = readAhead_->Take();
  } catch (...) {
    // The worker has ended: the statement is the caller's again.
    readAhead_->Stop();
    throw;
  }
  if (!slot) {
    readAhead_->Stop();
    return false;
  }
  block_ = &blocks_[*slot];
  return true;
}

bool OdbcResult::Fetch() {
  if (finished_) return false;
  // started_ marks that block_ is set. The first call always goes to NextBlock.
  if (started_ && rowInBlock_ + 1 < block_->rows) {
    ++rowInBlock_;
  } else {
    if (!NextBlock()) {
      // finished_ keeps later calls from fetching past the end again.
      finished_ = true;
      return false;
    }
    started_ = true;
    rowInBlock_ = 0;
  }
  // Clearing valueReady makes bound cells be formatted anew for the new row. Unbound columns are
  // read at once, since SQLGetData works only on the row just fetched.
  for (auto& column : fetch_) column.valueReady = false;
  ReadUnboundColumns();
  return true;
}

void OdbcResult::ReadUnboundColumns() {
  for (std::size_t i = 0; i < fetch_.size(); ++i) {
    if (!fetch_[i].bound) ReadInParts(i);
  }
}

// Fixed-size kinds take a single SQLGetData call. Text and binary are read in kChunkSize pieces
// until SQL_SUCCESS or SQL_NO_DATA.
void OdbcResult::ReadInParts(std::size_t index) {
  Column& column = fetch_[index];
  column.value.clear();
  column.isNull = false;
  column.valueReady = true;
  const auto number = static_cast<SQLUSMALLINT>(index + 1);
  SQLLEN indicator = 0;
  switch (column.kind) {
    case TFetchKind::Integer: {
      std::int64_t value = 0;
      CheckOdbc(SQLGetData(stmt_, number, SQL_C_SBIGINT, &value, 0, &indicator), SQL_HANDLE_STMT,
                stmt_, "SQLGetData", server_);
      column.isNull = indicator == SQL_NULL_DATA;
      if (!column.isNull) FormatNumber(column.value, value);
      return;
    }
    case TFetchKind::Float:
    case TFetchKind::Single: {
      double value = 0;
      CheckOdbc(SQLGetData(stmt_, number, SQL_C_DOUBLE, &value, 0, &indicator), SQL_HANDLE_STMT,
                stmt_, "SQLGetData", server_);
      column.isNull = indicator == SQL_NULL_DATA;
      if (column.isNull) return;
      if (column.kind == TFetchKind::Single) {
        FormatFloat(column.value, static_cast<float>(value));
      } else {
        FormatFloat(column.value, value);
      }
      return;
    }
    case TFetchKind::Bit: {
      unsigned char value = 0;
      CheckOdbc(SQLGetData(stmt_, number, SQL_C_BIT, &value, 0, &indicator), SQL_HANDLE_STMT,
                stmt_, "SQLGetData", server_);
      column.isNull = indicator == SQL_NULL_DATA;
      if (!column.isNull) column.value = value ? "True" : "False";
      return;
    }
    case TFetchKind::Char:
    case TFetchKind::Binary: break;
  }
  const bool isChar = column.kind == TFetchKind::Char;
  const SQLSMALLINT cType = isChar ? SQL_C_CHAR : SQL_C_BINARY;
  chunk_.resize(kChunkSize);
  // A text piece ends with NUL.
  const auto room = static_cast<SQLLEN>(kChunkSize - (isChar ? 1 : 0));
  // Each call tells the length that was left before it, so two calls in a
  // row tell how much the first one wrote (a driver need not fill the
  // buffer, e.g. to keep a character whole).
  SQLLEN leftBefore = SQL_NO_TOTAL;
  std::size_t pieceStart = 0;
  for (;;) {
    const SQLRETURN rc = SQLGetData(stmt_, number, cType, chunk_.data(),
                                    static_cast<SQLLEN>(kChunkSize), &indicator);
    if (rc == SQL_NO_DATA) break;
    CheckOdbcStrict(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData", server_);
    if (indicator == SQL_NULL_DATA) {
      column.isNull = true;
      break;
    }
    // Corrects the previous piece to what was really written. Example: 100000 bytes were left, and
    // 34467 are left now, so the last call wrote 65533 bytes rather than the full 65535 of room.
    // The value is cut back to pieceStart + 65533.
    if (leftBefore != SQL_NO_TOTAL && indicator != SQL_NO_TOTAL && indicator <= leftBefore &&
        leftBefore - indicator <= room) {
      column.value.resize(pieceStart + static_cast<std::size_t>(leftBefore - indicator));
    }
    pieceStart = column.value.size();
    // With an unknown total or more than fits, the piece counts as a full room. Otherwise the
    // indicator is the exact length of this last piece.
    const SQLLEN piece = indicator == SQL_NO_TOTAL || indicator > room ? room : indicator;
    column.value.append(chunk_.data(), static_cast<std::size_t>(piece));
    // SQL_SUCCESS means this was the last piece. SQL_SUCCESS_WITH_INFO means the data was
    // truncated and more remains.
    if (rc == SQL_SUCCESS) break;
    leftBefore = indicator;
  }
  // Date and time text is normalised once, after the whole value has been read.
  if (isChar && !column.isNull && IsDateOrTime(columns_[index].DataType)) {
    NormalizeDateTimeText(column.value);
  }
}

// Turns one bound cell of the current row into text. It is cached until the next Fetch clears
// valueReady.
void OdbcResult::FormatCell(std::size_t index) {
  Column& column = fetch_[index];
  column.valueReady = true;
  const SQLLEN indicator = Indicator(index);
  column.isNull = indicator == SQL_NULL_DATA;
  column.value.clear();
  if (column.isNull) return;
  const char* cell = Cell(index);
  switch (column.kind) {
    case TFetchKind::Integer: {
      std::int64_t value;
      std::memcpy(&value, cell, sizeof value);
      FormatNumber(column.value, value);
      return;
    }
    case TFetchKind::Float:
    case TFetchKind::Single: {
      double value;
      std::memcpy(&value, cell, sizeof value);
      if (column.kind == TFetchKind::Single) {
        FormatFloat(column.value, static_cast<float>(value));
      } else {
        FormatFloat(column.value, value);
      }
      return;
    }
    // Gives the same "True"/"False" text as the unbound path.
    case TFetchKind::Bit: column.value = *cell ? "True" : "False"; return;
    case TFetchKind::Char:
    case TFetchKind::Binary: {
      const SQLLEN room = column.width - (column.kind == TFetchKind::Char ? 1 : 0);
      // A bound buffer has room only for the declared size. SQL_NO_TOTAL, or an indicator beyond
      // that room, means the driver truncated the value.
      if (indicator == SQL_NO_TOTAL || indicator > room) {
        // Never hand on a cut value as if it were whole.
        throw EDatabaseError("The value of column \"" + columns_[index].Name +
                             "\" is longer than the column's declared size");
      }
      column.value.assign(cell, static_cast<std::size_t>(indicator));
      if (column.kind == TFetchKind::Char && IsDateOrTime(columns_[index].DataType)) {
        NormalizeDateTimeText(column.value);
      }
      return;
    }
  }
}

bool OdbcResult::IsNull(std::size_t column) {
  if (!fetch_[column].valueReady) FormatCell(column);
  return fetch_[column].isNull;
}

std::string_view OdbcResult::Text(std::size_t column) {
  if (!fetch_[column].valueReady) FormatCell(column);
  return fetch_[column].value;
}

// Binary cells come back as raw bytes through the same cached value as text.
std::string_view OdbcResult::Bytes(std::size_t column) { return Text(column); }

bool OdbcResult::DateTime(std::size_t column, TDateTimeParts& parts) {
  // Returns false without parsing when the column is not a date or time type, or when its cell is
  // NULL.
  if (!IsDateOrTime(columns_[column].DataType) || IsNull(column)) return false;
  return ParseDateTimeText(Text(column), parts);
}

}  // namespace larkspan::data::odbc

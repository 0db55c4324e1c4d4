#pragma once

// The provider interface of the data-access layer: what each client library
// (ODBC for SQL Server, MariaDB Connector/C for MySQL) implements. Callers use
// TConnection, TQuery, TMetaData and TScript; only those talk to a driver.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataError.h"
#include "platform/data/FieldType.h"

namespace larkspan::data {

// Everything a provider needs to connect. SpecificOptions holds the
// provider's own options by name: "Authentication" ("auServer" or
// "auWindows") and "Driver" (the ODBC driver name) for SQL Server,
// "UseUnicode" for MySQL.
struct TConnectionSettings {
  std::string ProviderName;  // "SQL Server" or "MySQL"
  std::string Server;
  int Port = 0;
  std::string Database;
  std::string Username;
  std::string Password;
  int ReadTimeout = 0;  // seconds; 0 = none
  std::map<std::string, std::string> SpecificOptions;

  std::string Option(const std::string& name) const {
    const auto it = SpecificOptions.find(name);
    return it == SpecificOptions.end() ? std::string() : it->second;
  }
};

struct TColumnInfo {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  std::string TypeName;  // the server's type name, lower case ("nvarchar", "int")
  int Size = 0;          // characters for texts, bytes for binaries; 0 when unbounded
  int Precision = 0;
  int Scale = 0;
  bool Nullable = true;
};

// A date and/or time value split into its parts.
struct TDateTimeParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0;
  std::uint32_t Fraction = 0;  // nanoseconds
  int OffsetMinutes = 0;       // for values with a time zone offset
  // A negative span of time (MySQL TIME); the parts above give its size.
  bool Negative = false;
};

// A parameter value on its way to the server.
struct TParamValue {
  enum class TKind { Null, String, Integer, Float, Boolean, Bytes };
  TKind Kind = TKind::Null;
  // The declared type, when the caller set one; drivers use it to choose the
  // server type (ftWideString / ftWideMemo, ftBlob, ftDate...).
  TFieldType DataType = TFieldType::ftUnknown;
  std::string Text;  // String and Bytes
  std::int64_t Integer = 0;
  double Float = 0;
  bool Boolean = false;
};

// Drivers own client-library handles: their objects are never copied.

// An open, forward-only result set. Values of the current row stay valid
// until the next Fetch.
class TDriverResult {
public:
  TDriverResult() = default;
  virtual ~TDriverResult() = default;
  TDriverResult(const TDriverResult&) = delete;
  TDriverResult& operator=(const TDriverResult&) = delete;
  virtual const std::vector<TColumnInfo>& Columns() const = 0;
  // Moves to the next row; false once past the last one.
  virtual bool Fetch() = 0;
  virtual bool IsNull(std::size_t column) = 0;
  // The value as text: integers and decimals in plain decimal notation,
  // floats in their shortest exact form, booleans "True"/"False", dates as
  // "yyyy-mm-dd", times as "hh:nn:ss" with a fraction when it is not zero,
  // date-times as both, offsets as "+hh:mm"; texts as UTF-8; binaries as
  // their raw bytes. Empty for NULL.
  virtual std::string_view Text(std::size_t column) = 0;
  // The raw bytes of binary values (and the UTF-8 bytes of texts).
  virtual std::string_view Bytes(std::size_t column) { return Text(column); }
  // Date and time parts; false when the column holds no date or time.
  virtual bool DateTime(std::size_t column, TDateTimeParts& parts) = 0;
};

// One statement handle. Statement texts use '?' for parameters.
class TDriverStatement {
public:
  TDriverStatement() = default;
  virtual ~TDriverStatement() = default;
  TDriverStatement(const TDriverStatement&) = delete;
  TDriverStatement& operator=(const TDriverStatement&) = delete;
  virtual void Prepare(const std::string& sql, std::size_t paramCount) = 0;
  virtual void Unprepare() = 0;
  virtual bool Prepared() const = 0;
  // Runs the statement (preparing it first if needed when it has
  // parameters, or directly otherwise).
  virtual void Execute(const std::string& sql, const std::vector<TParamValue>& params) = 0;
  // The current result set, or nullptr when the statement produced none
  // (or all were consumed).
  virtual TDriverResult* Result() = 0;
  // Moves to the next result set of a batch; false when there is none.
  virtual bool NextResult() = 0;
  virtual std::int64_t RowsAffected() const = 0;
  // Rows fetched per round trip.
  virtual void SetFetchRows(int rows) = 0;
  // Results read through once, in order: the provider may fetch the next
  // rows on a worker thread while the caller works on the current ones.
  // Providers without it read as before.
  virtual void SetReadAhead(bool) {}
  // Discards pending results so the connection is free for other statements.
  virtual void CloseCursor() = 0;
};

// Feeds a statement that loads rows from a client-side file (MySQL's LOAD
// DATA LOCAL INFILE) from memory instead: the file name in the statement is
// ignored, and no file is ever opened for it.
class TLocalDataSource {
public:
  virtual ~TLocalDataSource() = default;
  // Copies up to `size` bytes into `buffer` and returns how many; 0 at the
  // end of the data.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// What a statement fed by a TLocalDataSource did.
struct TLocalDataOutcome {
  std::int64_t RowsAffected = 0;
  // The server's warnings about the statement (values it changed, rows it
  // skipped).
  unsigned Warnings = 0;
};

struct TMetaRestrictions {
  std::string Catalog;
  std::string Schema;
  std::string Table;
  std::string TableType;  // "TABLE", "VIEW", "BASE TABLE"
};

// A small materialised answer of the metadata service.
struct TMetaTable {
  std::vector<std::string> ColumnNames;
  std::vector<std::vector<std::string>> Rows;
};

class TDriverConnection {
public:
  TDriverConnection() = default;
  virtual ~TDriverConnection() = default;
  TDriverConnection(const TDriverConnection&) = delete;
  TDriverConnection& operator=(const TDriverConnection&) = delete;
  virtual void Open(const TConnectionSettings& settings) = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  virtual std::string ServerVersion() = 0;
  virtual std::unique_ptr<TDriverStatement> NewStatement() = 0;
  virtual void StartTransaction() = 0;
  // A commit or rollback that fails leaves the transaction as the server
  // has it; the caller closes the connection.
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Escapes the text for use between single quotes, the way the server
  // reads it on this connection.
  // Appends to `out`, whose capacity a caller may reuse from value to value.
  virtual void AppendEscaped(std::string& out, std::string_view text) = 0;
  std::string EscapeString(std::string_view text) {
    std::string escaped;
    AppendEscaped(escaped, text);
    return escaped;
  }
  // "Tables": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
  // "Columns": TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH,
  //   DATA_PRECISION, DATA_SCALE, NULLABLE ("1"/"0"), DEFAULT_VALUE; in
  //   table order.
  // "Indexes": INDEX_NAME, UNIQUE ("1"/"0"); primary keys excluded.
  // "IndexColumns": INDEX_NAME, COLUMN_NAME; in key order.
  // "PrimaryKeys": COLUMN_NAME, KEY_SEQ; the primary key's columns in key order.
  // Names are passed to the server as data, never pasted into SQL.
  virtual TMetaTable GetMetaData(const std::string& kind, const TMetaRestrictions& restrictions) = 0;
  // True when the connection may be closed while its statements still exist
  // (they fail afterwards), which drops a streaming result at once instead
  // of reading it to its end.
  virtual bool ClosesBeforeStatements() const { return false; }
  // Runs a statement that reads a client-side file with the source's data
  // in its place. Providers without such statements refuse with
  // EDatabaseError.
  // Defined here, not in Driver.cpp: a provider's library (which Driver.cpp
  // links to) must not need Driver.cpp for this class's type information.
  virtual TLocalDataOutcome ExecuteWithLocalData(const std::string&, TLocalDataSource&) {
    throw EDatabaseError("This provider cannot load rows from the client");
  }
};

// True for the MySQL provider (whose SQL reads backslash escapes in literals
// and ends statements with ';').
bool IsMysqlProvider(std::string_view providerName);

// Creates the driver of a provider name ("SQL Server", "MySQL");
// nullptr for an unknown one.
std::unique_ptr<TDriverConnection> NewDriverConnection(const std::string& providerName);

}  // namespace larkspan::data

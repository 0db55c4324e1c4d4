#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.h"
#include "platform/data/Params.h"

namespace larkspan::data {

class TQuery;

// A column of the open result; its value is the current row's.
class TField {
public:
  const std::string& Name() const { return info_->Name; }
  TFieldType DataType() const { return info_->DataType; }
  const std::string& TypeName() const { return info_->TypeName; }
  int Size() const { return info_->Size; }
  int Precision() const { return info_->Precision; }
  int Scale() const { return info_->Scale; }
  const TColumnInfo& Info() const { return *info_; }

  bool IsNull() const;
  // The value as text (see TDriverResult::Text); valid until the next row.
  std::string_view AsText() const;
  std::string AsString() const { return std::string(AsText()); }
  std::string_view AsBytes() const;
  bool AsDateTime(TDateTimeParts& parts) const;
  // Integer value of the text; fails with a conversion message when the
  // value is not an integer.
  std::int64_t AsLargeInt() const;
  int AsInteger() const { return static_cast<int>(AsLargeInt()); }

private:
  friend class TQuery;
  TQuery* query_ = nullptr;
  const TColumnInfo* info_ = nullptr;
  std::size_t index_ = 0;
};

// A statement with ":name" parameters on a connection: Open for a result
// read forward row by row, Execute for everything else.
class TQuery {
public:
  explicit TQuery(TConnection& connection);
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  TConnection& Connection() const { return connection_; }

  void SetSQL(std::string sql);
  // A statement without parameters, sent as it is: a long generated
  // statement is not scanned for ":name" (nor copied twice).
  void SetSQLWithoutParams(std::string_view sql);
  const std::string& SQL() const { return withoutParams_ ? parsed_.Sql : sql_; }
  TParams& Params() { return params_; }
  TParam& ParamByName(std::string_view name) { return params_.ByName(name); }

  // Prepared statements are kept on the server for repeated executions.
  void Prepare();
  void Unprepare();
  bool Prepared() const;

  // Runs the statement and positions on the first row of its first result
  // set (earlier row counts of a batch are skipped).
  void Open();
  // Runs the statement; every result set is read through so that errors of
  // later statements in a batch are reported.
  void Execute();
  void Close();
  // The connection is closing: drop the statement, prepared or not.
  void Disconnected();

  bool Active() const { return active_; }
  bool Eof() const { return eof_; }
  void Next();
  // Rows read so far, the current one included.
  std::int64_t RecNo() const { return recNo_; }

  std::size_t FieldCount() const { return fields_.size(); }
  TField& Field(std::size_t index) { return fields_.at(index); }
  TField* FindField(std::string_view name);
  // Fails with "Field '<name>' not found".
  TField& FieldByName(std::string_view name);

  std::int64_t RowsAffected() const { return rowsAffected_; }
  void SetFetchRows(int rows);
  int FetchRows() const { return fetchRows_; }
  // For a result read through once, in order (see
  // TDriverStatement::SetReadAhead); applies from the next Open.
  void SetReadAhead(bool readAhead);

private:
  friend class TField;

  void EnsureStatement();
  void ReleaseStatement();
  void BindResult(TDriverResult* result);
  void ReachedEnd();

  TConnection& connection_;
  std::string sql_;
  TParsedSql parsed_;
  TParams params_;
  TDriverConnection* driver_ = nullptr;
  std::unique_ptr<TDriverStatement> statement_;
  TDriverResult* result_ = nullptr;  // null once the rows are read through
  std::vector<TColumnInfo> columns_;
  std::vector<TField> fields_;
  bool active_ = false;
  bool eof_ = true;
  std::int64_t recNo_ = 0;
  std::int64_t rowsAffected_ = -1;
  int fetchRows_ = 50;
  bool readAhead_ = false;
  bool withoutParams_ = false;  // the text is parsed_.Sql alone
};

}  // namespace larkspan::data

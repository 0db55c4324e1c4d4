#pragma once

#include <memory>
#include <string>

#include "convert/read/UDBReader.h"

namespace larkspan {

class TDBHelper;

namespace data {
class TConnection;
class TQuery;
class TScript;
}  // namespace data

// Reads a table, a query, or a script whose last statement returns rows,
// through the data-access layer: forward only, one fetch block in memory at
// a time, counted with "select count(1) from (<SQL>) a".
class TUniDBReader : public TDBReader {
public:
  LARKSPAN_CLASS_NAME(TUniDBReader)

  TUniDBReader();
  ~TUniDBReader() override;

  // Binds the reader (the connection is not owned) and creates the dialect
  // helper of the connection's provider.
  virtual void SetConnection(data::TConnection* connection);

  // Runs SQL as a script; the last statement's rows are read.
  void Open() override;
  void Close() override;
  // A table is opened on its first `count` rows (the helper's top query),
  // and a failure to open it leaves the reader without rows or columns; a
  // query is opened whole.
  void OpenFirst(int count) override;
  // Moves forward to row `index`; never moves back.
  void GotoIndex(std::int64_t index) override;
  bool HasNext() const override;
  void Next() override;
  void GetColumnName(int index, std::string& text) const override;
  void GetValue(int index, std::string& text) const override;
  bool IsNull(int index) const override;

  // Rows per round trip, kept across Open.
  void SetFetchRows(int count) override;
  int GetFetchRows() const override;

  // "select count(1) from (" + SQL + ") a", SQL without a trailing ";" and
  // with a line break before the closing parenthesis.
  std::string GetCountSql() const;

protected:
  // RecordCount from the counting statement; -1 (and a debug log line) when
  // it fails.
  virtual void ComputeRecordCount();

private:
  data::TQuery& RequireQuery() const;
  void FillColumnNames();
  void OpenTopQuery();

  data::TConnection* connection_ = nullptr;
  std::unique_ptr<data::TQuery> query_;
  std::unique_ptr<data::TScript> script_;
  std::unique_ptr<TDBHelper> helper_;
  int fetchRows_ = 50;
};

}  // namespace larkspan

#pragma once

#include <cstdint>
#include <string>

#include "convert/read/UDataReader.h"
#include "platform/StringList.h"

namespace larkspan {

// A reader of a database table or query: what the source options set, the
// row count and the column names of the open statement.
class TDBReader : public TDataReader {
public:
  // "Table" or "Query".
  std::string SourceKind;
  // The statement to run.
  std::string SQL;
  // The table read, for descriptions and file names.
  std::string Schema;
  std::string Table;

  virtual void SetFetchRows(int count) = 0;
  virtual int GetFetchRows() const = 0;

  // 0 while closed, -1 when counting failed.
  std::int64_t GetRecordCount() const override { return recordCount_; }
  int GetColumnCount() const override { return static_cast<int>(columnNames_.Count()); }
  const TStringList& ColumnNames() const { return columnNames_; }
  // "From Query: " + SQL, or "From Table: " + [Schema + "."] + Table.
  void GetDesc(std::string& text) const override;
  // <documents>/Larkspan/ + MakeBadFileName(Schema, Table); the folder is
  // made when missing.
  void GetBadFileName(std::string& text) const override;

protected:
  std::int64_t recordCount_ = 0;
  TStringList columnNames_;
};

}  // namespace larkspan

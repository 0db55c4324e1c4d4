#pragma once

#include <memory>
#include <string>

#include "convert/options/USourceOptions.h"
#include "convert/options/USourceQueryOptions.h"

namespace larkspan {

class TDBHelper;
class TDBReader;
class TDBTableStruct;

// The result of one query (or of a script whose last statement returns
// rows). The run reads the whole result; a partial selection of columns is
// a column window over it.
class TQuerySourceOptions : public TSourceOptions {
public:
  LARKSPAN_CLASS_NAME(TQuerySourceOptions)

  // Takes the published source side, as a table source does.
  TQuerySourceOptions();
  ~TQuerySourceOptions() override;

  TSourceQueryOptions& QueryOptions() { return queryOptions_; }
  const TSourceQueryOptions& QueryOptions() const { return queryOptions_; }

  // The query trimmed, without one last ";".
  std::string GetStatement() const;

  // The column keys, then "Sql".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Adds the field data types of TableStruct.
  void GetDescription(std::string& text) const override;

  // The query, or its first 80 characters and " ..." when it has 85 or more.
  bool HasSource() const override;
  void GetSourceName(std::string& text) const override;
  // OriginName ("Data").
  void GetItemName(std::string& text) const override;
  // DefaultDestName and OriginName.
  void SetItemName(const std::string& name) override;

protected:
  // The statement; with a run key range, wrapped as "select * from (<the
  // statement>\n) t where <key> > <after> order by <key>". A statement with
  // its own outer ORDER BY (which a derived table may not hold) or more
  // than one statement cannot be wrapped and fails saying so.
  void PrepareDataReader() override;
  void PrepareInfoReader() override;
  // The query's result columns, all of them.
  void ApplySelectedColumns() override;

private:
  std::string NarrowedStatement(const TSourceKeyRange& range) const;

  TSourceQueryOptions queryOptions_;
  std::unique_ptr<TDBHelper> helper_;
  std::string dbType_;
  TDBTableStruct* dbTableStruct_ = nullptr;
  TDBReader* dbReader_ = nullptr;
};

}  // namespace larkspan

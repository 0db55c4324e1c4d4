#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "convert/write/UDBWriteExecutor.h"

namespace larkspan {

class TDBHelper;

namespace data {
class TParam;
}

// "one_by_one": one parameterised statement (insert, update or upsert),
// prepared once, executed per row inside a transaction that is committed
// every CommitInterval rows (the dialect's commit count: MySQL 50) and at
// Finish. A row the server refuses is reported and the rows go on; when its
// error made the server undo the whole transaction, the rows since the last
// commit are written again in a new one. Values are bound exactly: numbers as their normalised text
// (never through a floating-point number), binary data as bytes, dates as the text the field's
// conversion expression reads, NULL as NULL.
class TOneByOneExecutor : public TDBWriteExecutor {
 public:
  LARKSPAN_CLASS_NAME(TOneByOneExecutor)

  TOneByOneExecutor();
  ~TOneByOneExecutor() override;

  // Also makes the dialect helper of the query's connection.
  void SetQuery(data::TQuery* query) override;
  void Prepare() override;
  void Finish() override;
  void PostRow(std::int64_t row) override;
  void SetValue(std::int64_t row, std::size_t i, std::string_view value, bool isNull) override;

  int CommitInterval() const { return commitInterval_; }
  bool UseUnicode() const { return useUnicode_; }

 private:
  void StartRow(std::int64_t row);
  void BindValue(std::size_t i, std::string_view value, bool isNull);
  // After the server undid the open transaction: starts a new one and
  // writes again the rows kept since the last commit.
  void RestoreTransaction();
  // Commits; when that fails, every row since the last commit is a failed
  // row before the error goes on.
  void CommitKeptRows();

  std::unique_ptr<TDBHelper> helper_;
  int commitInterval_ = 1000;
  std::string dateLog_;
  bool useUnicode_ = false;
  bool useTransaction_ = false;
  std::vector<data::TParam*> params_;
  bool rowOpen_ = false;
  // Only the first rows' dates are logged when their row fails.
  bool logDates_ = false;
  std::size_t rowBytes_ = 0;
  // The rows executed since the last commit, to be written again when the
  // server rolls the transaction back.
  TRowValueStore values_;
  std::string message_;
};

}  // namespace larkspan

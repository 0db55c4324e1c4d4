#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "convert/write/UDBWriteExecutor.h"
#include "convert/write/UDBWriter.h"

namespace larkspan {

namespace data {
class TConnection;
class TQuery;
}  // namespace data

// A database writer that runs its statements through the data-access layer
// on the destination connection, one write strategy per run: BeforeWork
// empties the table for "Replace", chooses the strategy by name and
// prepares it; SetValue and Write hand it each row; AfterWork flushes it.
// Failing rows go to the write events (SetWriteEvents, required).
class TUniDBWriter : public TDBWriter {
 public:
  LARKSPAN_CLASS_NAME(TUniDBWriter)

  TUniDBWriter();
  ~TUniDBWriter() override;

  // Binds the writer to the destination connection (not owned).
  virtual void SetConnection(data::TConnection* connection);
  data::TConnection* Connection() const { return connection_; }
  void SetTableStruct(TTableStruct* structure) override;

  void BeforeWork() override;
  void SetValue(int fieldIndex, std::string_view value, bool isNull) override;
  void Write() override;
  void AfterWork() override;
  // "To Table: " + the qualified table name.
  std::string GetDescription() const override;

  const std::string& ExecutorName() const { return executorName_; }
  // The strategy of the current run (nullptr outside BeforeWork..AfterWork).
  TDBWriteExecutor* Executor() const { return executor_.get(); }
  // Rows handed to the strategy since BeforeWork.
  std::int64_t RowCounter() const { return rowCounter_; }
  // Of the current or last run: rows skipped because their key already
  // existed, and rows handed to the events as failed.
  std::int64_t SkippedRows() const;
  std::int64_t FailedRows() const;

 protected:
  // Sets ExecutorName; the base chooses "one_by_one".
  virtual void ChooseExecutor() { executorName_ = "one_by_one"; }
  // After ChooseExecutor: follows the write strategy asked for where the
  // destination can be written that way; otherwise keeps the choice and
  // tells the events why (NoteStrategyNotUsed). The base can only write
  // "one_by_one".
  virtual void ApplyWriteStrategy();
  // The strategy of a name; the base knows "values_array" and takes any
  // other name for "one_by_one".
  virtual std::unique_ptr<TDBWriteExecutor> NewExecutor(const std::string& name);
  // "Write strategy <strategy> is not used for <table>: <reason>; rows are
  // written by <ExecutorName>".
  void NoteStrategyNotUsed(const std::string& reason);
  // May refuse the table (raise, setting the abort flag).
  virtual void CheckBeforeWork() {}
  virtual void BeforeCreateExecutor() {}
  virtual void AfterFinishWork() {}
  // What the destination's server and table allow the strategy (statement
  // size, whether a failed statement can be undone, how existing keys are
  // skipped); may tell the events a note. The base knows no limits.
  virtual void PrepareWriteSettings(TWriteSettings& settings) { (void)settings; }

  void SetExecutorName(std::string name) { executorName_ = std::move(name); }
  void SetAbort(bool abort) { abort_ = abort; }
  bool Aborted() const { return abort_; }
  data::TQuery& Query() const;
  // Runs a statement without parameters on the writer's query.
  void ExecSql(const std::string& sql);
  bool IsLoadType(std::string_view lowerLoadType) const;

 private:
  void EmptyTableIfReplace();
  void CheckUpdateKey();
  void CreateExecutor();
  void EndRun();
  TDBWriteExecutor& RequireExecutor() const;

  data::TConnection* connection_ = nullptr;
  std::unique_ptr<data::TQuery> query_;
  std::unique_ptr<TDBWriteExecutor> executor_;
  std::int64_t rowCounter_ = 0;
  bool abort_ = false;
  std::string executorName_;
  std::int64_t skippedRows_ = 0;
  std::int64_t failedRows_ = 0;
};

}  // namespace larkspan

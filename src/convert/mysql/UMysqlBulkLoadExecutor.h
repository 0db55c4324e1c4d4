#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <exception>
#include <string>

#include "convert/mysql/UStreamedLocalLoad.h"
#include "convert/write/UDBWriteExecutor.h"
#include "convert/write/UValuesArrayExecutor.h"
#include "platform/data/Driver.h"

namespace larkspan {

// "bulk": rows streamed from memory into LOAD DATA LOCAL INFILE, in chunks
// of kChunkRows rows, each loaded in a transaction of its own. Values are
// decided as "values_array" decides them (TSqlCreator::GetLoadValue), and
// the statement puts them through the same value expressions.
//
// Such a load turns a value the server cannot take, and a key that exists
// already, into a warning. So a chunk that drew any warning, or stored
// fewer rows than it was sent, is rolled back and its rows go again through
// "values_array", which hands back each failing row and counts the skipped
// keys; a clean chunk is committed. When the server or the client library
// refuses the load, every row goes through "values_array", said once as a
// note. Needs a table that can roll back: the writer chooses "bulk" only
// for those. A chunk's load starts with its first row and runs on a thread
// of its own while the rest of the chunk is read, so the server works
// while rows are converted; what happens to the chunk is still decided
// when it is complete, on the caller's thread, as above. At most one chunk
// is held; its buffers are kept from chunk to chunk.
class TMysqlBulkLoadExecutor : public TDBWriteExecutor {
 public:
  LARKSPAN_CLASS_NAME(TMysqlBulkLoadExecutor)

  static constexpr int kChunkRows = 50000;

  TMysqlBulkLoadExecutor() : TDBWriteExecutor(kChunkRows) {}
  // A chunk whose load is still running when the executor goes (the run
  // ended by an exception) is rolled back: its rows were never counted.
  ~TMysqlBulkLoadExecutor() override;

  void Prepare() override;
  void Finish() override;
  void PostRow(std::int64_t row) override;
  void SetValue(std::int64_t row, std::size_t i, std::string_view value, bool isNull) override;
  std::int64_t SkippedRows() const override;
  std::int64_t FailedRows() const override;

  // Chunks committed as they were loaded, and chunks sent again through
  // "values_array".
  std::int64_t LoadedChunks() const { return loadedChunks_; }
  std::int64_t ResentChunks() const { return resentChunks_; }
  // The load was refused: rows go through "values_array".
  bool Refused() const { return refused_; }
  const std::string& Statement() const { return statement_; }

 private:
  void BuildStatement();
  // With the chunk's first whole row: the transaction and the load begin.
  void StartLoad();
  void StartRow(std::int64_t row);
  void AbandonRow();
  void LoadChunk();
  void ResendChunk();
  // The rows of the chunk from `first` on are failed rows: the connection
  // or the commit failed (`what`), so the server rolled them back or they
  // were never sent.
  void FailRows(std::size_t first, const char* what, const std::exception& error);

  std::unique_ptr<TValuesArrayExecutor> batch_;
  std::string statement_;
  // The chunk as the load reads it: fields separated by tabs, rows ended
  // by line feeds.
  TStreamedLocalLoad load_;
  data::TConnection* loadConnection_ = nullptr;
  // Starting the transaction or the load failed; handled where the chunk's
  // load is, as if the load had failed.
  std::exception_ptr startError_;
  bool loadStarted_ = false;
  TRowValueStore values_;
  bool rowOpen_ = false;
  std::size_t nextField_ = 0;
  std::size_t rowStart_ = 0;
  bool refused_ = false;
  std::int64_t loadedChunks_ = 0;
  std::int64_t resentChunks_ = 0;
};

}  // namespace larkspan

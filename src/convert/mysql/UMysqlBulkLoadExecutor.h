#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
// for those. At most one chunk is held; its buffers are kept from chunk to
// chunk.
class TMysqlBulkLoadExecutor : public TDBWriteExecutor, private data::TLocalDataSource {
 public:
  LARKSPAN_CLASS_NAME(TMysqlBulkLoadExecutor)

  static constexpr int kChunkRows = 50000;

  TMysqlBulkLoadExecutor() : TDBWriteExecutor(kChunkRows) {}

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
  std::size_t Read(char* buffer, std::size_t size) override;

  void BuildStatement();
  void StartRow(std::int64_t row);
  void AbandonRow();
  void LoadChunk();
  void ResendChunk();

  std::unique_ptr<TValuesArrayExecutor> batch_;
  std::string statement_;
  // The chunk as the load reads it: fields separated by tabs, rows ended
  // by line feeds.
  std::string chunk_;
  std::size_t readOffset_ = 0;
  TRowValueStore values_;
  bool rowOpen_ = false;
  std::size_t nextField_ = 0;
  std::size_t rowStart_ = 0;
  bool refused_ = false;
  std::int64_t loadedChunks_ = 0;
  std::int64_t resentChunks_ = 0;
};

}  // namespace larkspan

#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/Connection.h"
#include "platform/data/Driver.h"

namespace larkspan {

// A LOAD DATA LOCAL INFILE that runs on a thread of its own while its data
// is still being produced, so that the server loads one part of a chunk
// while the next is read and converted. The producer appends to Buffer()
// and publishes whole rows only (PublishIfFull, Finish); the load reads the
// published blocks as the server asks for data. Memory: the blocks of one
// chunk at most, reused from chunk to chunk.
class TStreamedLocalLoad : private data::TLocalDataSource {
 public:
  TStreamedLocalLoad() = default;
  TStreamedLocalLoad(const TStreamedLocalLoad&) = delete;
  TStreamedLocalLoad& operator=(const TStreamedLocalLoad&) = delete;
  // A load still running gets the end of its data and is waited for.
  ~TStreamedLocalLoad() override;

  // Runs the statement on the connection, which nothing else may use until
  // Finish returns.
  void Start(data::TConnection& connection, const std::string& statement);
  bool Running() const { return worker_.joinable(); }

  // Where the producer appends; only whole rows may be published.
  std::string& Buffer() { return building_; }
  // Publishes the buffer once it holds a block's worth.
  void PublishIfFull() {
    if (building_.size() >= kBlockBytes) Publish();
  }
  // Publishes the rest, ends the data and waits for the load: its outcome,
  // or the exception it ended with.
  data::TLocalDataOutcome Finish();

 private:
  static constexpr std::size_t kBlockBytes = 256 * 1024;

  std::size_t Read(char* buffer, std::size_t size) override;
  void Publish();
  // Keeps the block's memory for reuse; mutex_ held.
  void Recycle(std::string& block);
  void Run(data::TConnection& connection, const std::string& statement);

  std::string building_;  // the producer's
  std::string reading_;   // the load's
  std::size_t readOffset_ = 0;

  std::mutex mutex_;
  std::condition_variable published_;
  // Guarded by mutex_.
  std::vector<std::string> ready_;   // in order, oldest first
  std::size_t readyFirst_ = 0;
  std::vector<std::string> spare_;   // emptied blocks, kept for reuse
  bool ended_ = false;

  std::thread worker_;
  data::TLocalDataOutcome outcome_;
  std::exception_ptr error_;
};

}  // namespace larkspan

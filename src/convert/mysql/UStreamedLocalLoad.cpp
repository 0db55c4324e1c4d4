/*
 * Feeds a LOAD DATA LOCAL INFILE that runs on a worker thread from blocks the producer publishes.
 * Publish moves the building buffer onto the ready queue under the mutex and wakes the reader.
 * Read hands the server one block at a time and waits until more is published or the data is
 * ended. Finish publishes the rest, sets ended_ and joins the worker. Emptied blocks go to spare_,
 * so their memory serves the next chunk. Start needs no load running, since assigning to a
 * joinable worker_ ends the program.
 */
#include "convert/mysql/UStreamedLocalLoad.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace larkspan {

TStreamedLocalLoad::~TStreamedLocalLoad() {
  if (!Running()) return;
  try {
    Finish();
  } catch (...) {
    // The load's own error; whoever abandons it rolls the transaction back.
  }
}

void TStreamedLocalLoad::Start(data::TConnection& connection, const std::string& statement) {
  {
    std::lock_guard lock(mutex_);
    // Blocks a load that ended early never read.
    for (std::size_t i = readyFirst_; i < ready_.size(); ++i) Recycle(ready_[i]);
    ready_.clear();
    readyFirst_ = 0;
    ended_ = false;
  }
  outcome_ = {};
  error_ = nullptr;
  readOffset_ = 0;
  reading_.clear();
  // The statement is copied into the lambda, but the connection is taken by reference and must
  // outlive the load.
  worker_ = std::thread([this, &connection, statement] { Run(connection, statement); });
}

void TStreamedLocalLoad::Run(data::TConnection& connection, const std::string& statement) {
  try {
    outcome_ = connection.ExecWithLocalData(statement, *this);
  } catch (...) {
    error_ = std::current_exception();
  }
  // A load that ended early (an error) takes no more data: let go of what
  // was published for it.
  std::lock_guard lock(mutex_);
  for (std::size_t i = readyFirst_; i < ready_.size(); ++i) Recycle(ready_[i]);
  ready_.clear();
  readyFirst_ = 0;
}

void TStreamedLocalLoad::Recycle(std::string& block) {
  if (block.capacity() == 0) return;
  block.clear();
  spare_.push_back(std::move(block));
  block = std::string();
}

void TStreamedLocalLoad::Publish() {
  if (building_.empty()) return;
  std::lock_guard lock(mutex_);
  ready_.push_back(std::move(building_));
  if (spare_.empty()) {
    building_ = std::string();
  } else {
    building_ = std::move(spare_.back());
    spare_.pop_back();
  }
  building_.clear();
  published_.notify_one();
}

std::size_t TStreamedLocalLoad::Read(char* buffer, std::size_t size) {
  if (readOffset_ == reading_.size()) {
    std::unique_lock lock(mutex_);
    Recycle(reading_);
    // Publish or Finish wakes this wait, and an empty queue with ended_ set means no more data
    // will come.
    published_.wait(lock, [&] { return readyFirst_ < ready_.size() || ended_; });
    if (readyFirst_ == ready_.size()) {
      reading_ = std::string();
      readOffset_ = 0;
      return 0;
    }
    reading_ = std::move(ready_[readyFirst_++]);
    if (readyFirst_ == ready_.size()) {
      ready_.clear();
      readyFirst_ = 0;
    }
    readOffset_ = 0;
  }
  const std::size_t count = std::min(size, reading_.size() - readOffset_);
  std::memcpy(buffer, reading_.data() + readOffset_, count);
  readOffset_ += count;
  return count;
}

data::TLocalDataOutcome TStreamedLocalLoad::Finish() {
  if (!Running()) throw std::logic_error("TStreamedLocalLoad.Finish: no load is running");
  Publish();
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    published_.notify_one();
  }
  worker_.join();
  // std::exchange clears error_, so the next load does not rethrow this one's exception.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  return outcome_;
}

}  // namespace larkspan

#pragma once

#include <cstdint>
#include <string>

namespace larkspan {

// Receives one result per item of a many-item run.
class TBatchOutputer {
public:
  virtual ~TBatchOutputer() = default;

  virtual void BeginItem(const std::string& name) = 0;
  // "Success", "Partly" or "Failed".
  virtual void SetItemStatus(const std::string& status) = 0;
  virtual void SetItemRows(std::int64_t count) = 0;
  virtual void SetItemDest(const std::string& name) = 0;
  virtual void Start() = 0;
  virtual void SetItemCount(std::int64_t count) = 0;
  // Total: the rows converted over all items.
  virtual void EndItems(std::int64_t total) = 0;
};

}  // namespace larkspan

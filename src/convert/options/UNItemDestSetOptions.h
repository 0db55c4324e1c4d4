#pragma once

#include <memory>
#include <string>

#include "convert/options/UDestSetContainOptions.h"
#include "convert/options/UDestSetOptions.h"

namespace larkspan {

// The destination side of the many-to-many kind: a container (for tables,
// a schema) whose settings are stored, and one item destination that each
// item of the run is configured into.
class TNItemDestSetOptions : public TDestSetOptions {
 public:
  LARKSPAN_CLASS_NAME(TNItemDestSetOptions)

  // The item options and the contain options come from the registry for
  // `itemType`.
  TNItemDestSetOptions(const TConvertSessionObjectFactory& registry, const std::string& itemType);
  ~TNItemDestSetOptions() override;

  TDestSetContainOptions& ContainOptions() const { return *containOptions_; }

  // The contain options' keys.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // Reads the contain options' keys, then refreshes them.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  // Makes the destination `destName` of an item current: the contain
  // options configure (and refresh) the item destination options.
  void ConfigItem(const std::string& destName);

 private:
  std::unique_ptr<TDestSetContainOptions> containOptions_;
};

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>

#include "convert/options/USourceOptions.h"
#include "convert/session/UDataConvertModel.h"

namespace larkspan {

class TConvertSessionObjectFactory;

// The source side of a session: one source item, or a set of items of
// which one at a time is the current source.
class TSourceSetOptions : public TDataConvertModel {
public:
  // The current source options come from the registry for `sourceType`
  // ("Table", "Query"; the item type for a set).
  TSourceSetOptions(const TConvertSessionObjectFactory& registry, std::string sourceType);
  ~TSourceSetOptions() override;

  const std::string& SourceType() const { return sourceType_; }
  TSourceOptions& SourceOptions() const { return *sourceOptions_; }

  // Makes item `index` the current source.
  virtual void SelectItem(int index) = 0;
  virtual int GetItemCount() const = 0;
  virtual void GetSourceDescription(std::string& text) const = 0;
  // The current source options' description.
  void GetDescription(std::string& text) const override;

private:
  std::string sourceType_;
  std::unique_ptr<TSourceOptions> sourceOptions_;
};

}  // namespace larkspan

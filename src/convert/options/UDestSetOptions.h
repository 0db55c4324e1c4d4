#pragma once

#include <memory>
#include <string>

#include "convert/options/UDestOptions.h"
#include "convert/session/UDataConvertModel.h"

namespace larkspan {

class TConvertSessionObjectFactory;

// The destination side of a session: one destination item, or a container
// whose items are configured one at a time into the current destination
// options.
class TDestSetOptions : public TDataConvertModel {
 public:
  // The destination options come from the registry for `destType`
  // ("Table"; the item type for a set).
  TDestSetOptions(const TConvertSessionObjectFactory& registry, std::string destType);
  ~TDestSetOptions() override;

  const std::string& DestType() const { return destType_; }
  // The current destination options.
  TDestOptions& DestOptions() const { return *destOptions_; }

  // The current destination options' description.
  void GetDescription(std::string& text) const override;

 private:
  std::string destType_;
  std::unique_ptr<TDestOptions> destOptions_;
};

}  // namespace larkspan

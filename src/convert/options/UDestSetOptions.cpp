#include "convert/options/UDestSetOptions.h"

#include "convert/session/UConvertSessionObjectFactory.h"

namespace larkspan {

// destType_ is declared before destOptions_, so it is already filled when the registry call reads
// it, even though the argument was moved from.
TDestSetOptions::TDestSetOptions(const TConvertSessionObjectFactory& registry, std::string destType)
    : destType_(std::move(destType)), destOptions_(registry.NewDestOptions(destType_)) {}

TDestSetOptions::~TDestSetOptions() = default;

void TDestSetOptions::GetDescription(std::string& text) const {
  destOptions_->GetDescription(text);
}

}  // namespace larkspan

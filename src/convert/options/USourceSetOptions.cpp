/*
 * Builds a session's source side by asking the registry for source options of the given type. The
 * set owns those options and forwards its description to them.
 */
#include "convert/options/USourceSetOptions.h"

#include "convert/session/UConvertSessionObjectFactory.h"

namespace larkspan {

// sourceOptions_ is built from sourceType_, not from the moved-from parameter. This works only
// because sourceType_ is declared, and so initialized, first.
TSourceSetOptions::TSourceSetOptions(const TConvertSessionObjectFactory& registry,
                                     std::string sourceType)
    : sourceType_(std::move(sourceType)), sourceOptions_(registry.NewSourceOptions(sourceType_)) {}

TSourceSetOptions::~TSourceSetOptions() = default;

void TSourceSetOptions::GetDescription(std::string& text) const {
  sourceOptions_->GetDescription(text);
}

}  // namespace larkspan

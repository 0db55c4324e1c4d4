#pragma once

#include "convert/session/UConvertSessionObjectFactory.h"

namespace larkspan {

// The four database-to-database kinds of this program.
class TVestmarSessionObjectFactory : public TConvertSessionObjectFactory {
public:
  LARKSPAN_CLASS_NAME(TVestmarSessionObjectFactory)

  bool ShowNullIfColumn() const override { return false; }

protected:
  void RegisterFileTypes() override;
  void RegisterSessionFileSettings() override;
  void RegisterFormClasses() override {}
  void RegisterTypeClasses() override;
};

}  // namespace larkspan

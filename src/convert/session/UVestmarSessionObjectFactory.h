#pragma once

#include "convert/session/UConvertSessionObjectFactory.h"

namespace larkspan {

// The four database-to-database kinds of this program.
class TVestmarSessionObjectFactory : public TConvertSessionObjectFactory {
public:
  LARKSPAN_CLASS_NAME(TVestmarSessionObjectFactory)

  bool ShowNullIfColumn() const override { return false; }

  // For "TableSet" only; any other type fails with
  // "TVestmarSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: <type>"
  // (respectively "...NewItemMapDestColumnOptions Error DestType: <type>").
  std::unique_ptr<TItemMapSourceColumnOptions> NewItemMapSourceColumnOptions(
      const std::string& sourceType) const override;
  std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(
      const std::string& destType) const override;

protected:
  void RegisterFileTypes() override;
  void RegisterSessionFileSettings() override;
  void RegisterFormClasses() override {}
  void RegisterTypeClasses() override;
};

}  // namespace larkspan

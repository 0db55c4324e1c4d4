#pragma once

#include <string_view>

#include "ui/framework/TestPages.h"

namespace larkspan::test {

// A class registered under another area's name that binds, loads and saves
// nothing, so that a page test exercises only its own area.
template <TName Class, typename Base>
class TOtherArea : public Base {
public:
  std::string_view ClassName() const override { return Class.View(); }
};

// The areas of the other pages. A test of the item map page registers its
// own item map classes and leaves those out.
inline void RegisterOtherAreas(bool withItemMap = true) {
  RegisterTestClass<TOtherArea<"TShowDataSourceUIPackage", TSourceUIPackage>>();
  RegisterTestClass<TOtherArea<"TNItemSourceSetUIPackage", TSourceUIPackage>>();
  if (withItemMap) {
    RegisterTestClass<TOtherArea<"TItemMapUIPackage", TPartUIPackage>>();
    RegisterTestClass<TOtherArea<"TNToNItemMapController", TItemMapController>>();
  }
  RegisterTestClass<TOtherArea<"TGridPreviewUIPackage", TPartUIPackage>>();
  RegisterTestClass<TOtherArea<"TConvertRowsSelectUIPackage", TPartUIPackage>>();
  RegisterTestClass<TOtherArea<"TConvertExecuteUIPackage", TPartUIPackage>>();
  RegisterTestClass<TOtherArea<"TNItemConvertExecuteUIPackage", TPartUIPackage>>();
  RegisterTestClass<TOtherArea<"TConvertMiscUIPackage", TPartUIPackage>>();
  RegisterTestClass<TOtherArea<"T1ItemSourceSetController", TSourceSetController>>();
  RegisterTestClass<TOtherArea<"TNItemSourceSetController", TSourceSetController>>();
  RegisterTestClass<TOtherArea<"TGridPreviewController", TPreviewController>>();
  RegisterTestClass<TOtherArea<"TConvertRowsSelectController", TDataConvertController>>();
  RegisterTestClass<TOtherArea<"TConvertMiscController", TDataConvertController>>();
  RegisterTestClass<TOtherArea<"TConvertSessionExecuteController", TConvertExecuteController>>();
  RegisterTestClass<TOtherArea<"TNItemConvertSessionExecuteController", TConvertExecuteController>>();
}

}  // namespace larkspan::test

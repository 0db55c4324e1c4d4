#pragma once

namespace larkspan {

class TDBConvertObjectFactory;

// The source and target convert factories of the process, published by the
// application object while it is constructed.
class TDBConvertGlobalStore {
public:
  static TDBConvertObjectFactory* SourceConvertObjectFactory();
  static TDBConvertObjectFactory* TargetConvertObjectFactory();
  static void Set(TDBConvertObjectFactory* source, TDBConvertObjectFactory* target);
};

}  // namespace larkspan

#pragma once

namespace larkspan {

class TDBObjectFactory;

// The source and target per-kind factories of the process, published by the
// application object while it is constructed.
class TDBGlobalStore {
public:
  static TDBObjectFactory* SourceDBObjectFactory();
  static TDBObjectFactory* TargetDBObjectFactory();
  static void Set(TDBObjectFactory* source, TDBObjectFactory* target);
};

}  // namespace larkspan

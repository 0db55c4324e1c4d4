#pragma once

namespace larkspan {

class TDBConvertObjectFactory;

// The source and target convert factories of the process, published by the
// application object while it is constructed. A thread that works on its own
// connections publishes its factories for itself only (TThreadSides).
class TDBConvertGlobalStore {
public:
  static TDBConvertObjectFactory* SourceConvertObjectFactory();
  static TDBConvertObjectFactory* TargetConvertObjectFactory();
  static void Set(TDBConvertObjectFactory* source, TDBConvertObjectFactory* target);

  // Publishes both factories to the constructing thread while it lives.
  class TThreadSides {
  public:
    TThreadSides(TDBConvertObjectFactory* source, TDBConvertObjectFactory* target);
    ~TThreadSides();
    TThreadSides(const TThreadSides&) = delete;
    TThreadSides& operator=(const TThreadSides&) = delete;

  private:
    TDBConvertObjectFactory* source_;
    TDBConvertObjectFactory* target_;
    TThreadSides* previous_;
    friend class TDBConvertGlobalStore;
  };

private:
  static TThreadSides*& Current();
};

}  // namespace larkspan

#pragma once

namespace larkspan {

class TDBObjectFactory;

// The source and target per-kind factories of the process, published by the
// application object while it is constructed. A thread that works on its own
// connections publishes its factories for itself only (TThreadSides); every
// other thread still sees the process's.
class TDBGlobalStore {
public:
  static TDBObjectFactory* SourceDBObjectFactory();
  static TDBObjectFactory* TargetDBObjectFactory();
  static void Set(TDBObjectFactory* source, TDBObjectFactory* target);

  // Publishes both factories to the constructing thread while it lives.
  class TThreadSides {
  public:
    TThreadSides(TDBObjectFactory* source, TDBObjectFactory* target);
    ~TThreadSides();
    TThreadSides(const TThreadSides&) = delete;
    TThreadSides& operator=(const TThreadSides&) = delete;

  private:
    TDBObjectFactory* source_;
    TDBObjectFactory* target_;
    TThreadSides* previous_;
    friend class TDBGlobalStore;
  };

private:
  static TThreadSides*& Current();
};

}  // namespace larkspan

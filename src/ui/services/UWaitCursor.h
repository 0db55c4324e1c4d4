#pragma once

namespace larkspan {

// The busy cursor over the whole application, nested: it shows from the
// first Begin to the matching last End.
class IWaitCursor {
public:
  virtual ~IWaitCursor() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
};

class TQtWaitCursor : public IWaitCursor {
public:
  void Begin() override;
  void End() override;
};

// Counts instead of changing the cursor.
class TScriptedWaitCursor : public IWaitCursor {
public:
  int Depth = 0;
  int MaxDepth = 0;

  void Begin() override;
  void End() override;
};

// Shows the busy cursor of the installed service for one scope.
class TWaitCursorScope {
public:
  TWaitCursorScope();
  ~TWaitCursorScope();
  TWaitCursorScope(const TWaitCursorScope&) = delete;
  TWaitCursorScope& operator=(const TWaitCursorScope&) = delete;

private:
  IWaitCursor& cursor_;
};

}  // namespace larkspan

#pragma once

namespace larkspan {

// One all-or-nothing save of many values through a store that can hold its
// writes back (BeginUpdate, EndUpdate, CancelUpdate): the writes made while
// the scope lives reach the file together on Commit; without Commit (an
// exception on the way) none of them does, and the file stays as it was.
template <typename Store>
class TUpdateScope {
public:
  explicit TUpdateScope(Store& store) : store_(&store) { store_->BeginUpdate(); }
  ~TUpdateScope() {
    if (store_) store_->CancelUpdate();
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

  void Commit() {
    Store* store = store_;
    store_ = nullptr;
    if (store) store->EndUpdate();
  }

private:
  Store* store_;
};

}  // namespace larkspan

/*
 * Declares a decorator reader that forwards every TDataReader operation to a wrapped reader. The
 * wrapped reader is held by pointer and not owned, so it must outlive the wrapper. Subclasses
 * override only the calls they change and reach the wrapped reader through InnerReader. Whatever
 * they leave alone still comes from the inner reader, including opening, row movement, counts and
 * the bad-file name. Each wrapper layer adds its class name in front of the inner reader's
 * description.
 */
#pragma once

#include "convert/read/UDataReader.h"

namespace larkspan {

// Wraps another reader (not owned) and passes every operation through to
// it; subclasses narrow what the run sees.
class TFilterDataReader : public TDataReader {
public:
  LARKSPAN_CLASS_NAME(TFilterDataReader)

  explicit TFilterDataReader(TDataReader& inner) : inner_(&inner) {}

  // Returns a mutable reference even from a const wrapper, so const overrides can still call the
  // inner reader.
  TDataReader& InnerReader() const { return *inner_; }

  // The base's own rowNo_ is not used by the wrapper; the row number always comes from the inner
  // reader.
  std::int64_t GetRowNo() const override { return inner_->GetRowNo(); }
  void GetPositionText(std::string& text) const override { inner_->GetPositionText(text); }
  bool HasHeader() const override { return inner_->HasHeader(); }
  // "FilterDataReader class " + class name + CR LF + " " + the inner
  // reader's description.
  void GetDescription(std::string& text) const override;
  void Open() override { inner_->Open(); }
  void Close() override { inner_->Close(); }
  void OpenFirst(int count) override { inner_->OpenFirst(count); }
  void GotoIndex(std::int64_t index) override { inner_->GotoIndex(index); }
  bool HasNext() const override { return inner_->HasNext(); }
  void Next() override { inner_->Next(); }
  void GetColumnName(int index, std::string& text) const override { inner_->GetColumnName(index, text); }
  void GetValue(int index, std::string& text) const override { inner_->GetValue(index, text); }
  void GetRawValue(int index, std::string& text) const override { inner_->GetRawValue(index, text); }
  bool IsNull(int index) const override { return inner_->IsNull(index); }
  std::int64_t GetRecordCount() const override { return inner_->GetRecordCount(); }
  int GetColumnCount() const override { return inner_->GetColumnCount(); }
  bool IsTotalUnknown() const override { return inner_->IsTotalUnknown(); }
  void GetDesc(std::string& text) const override { inner_->GetDesc(text); }
  void GetBadFileName(std::string& text) const override { inner_->GetBadFileName(text); }

private:
  // Never null, because it is set only from a reference in the constructor.
  TDataReader* inner_;
};

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convert/options/UItemMapColumnOptions.h"

namespace larkspan {

// Many sources into as many destinations: a list of source-to-destination
// entries, of which the checked ones are the items of a run.
class TNToNItemMapOptions : public TItemMapOptions {
 public:
  LARKSPAN_CLASS_NAME(TNToNItemMapOptions)

  // Both columns share the entry list (they come from the session kind
  // registry for the session's source and destination types).
  TNToNItemMapOptions(std::unique_ptr<TItemMapSourceColumnOptions> sourceColumn,
                      std::unique_ptr<TItemMapDestColumnOptions> destColumn);
  ~TNToNItemMapOptions() override;

  TItemMapItems& Items() { return items_; }
  const TItemMapItems& Items() const { return items_; }
  TItemMapSourceColumnOptions& SourceColumnOptions() const { return *sourceColumn_; }
  TItemMapDestColumnOptions& DestColumnOptions() const { return *destColumn_; }

  void SetSourceSet(TSourceSetOptions* sourceSet) override;
  void SetDestSet(TDestSetOptions* destSet) override;

  // The checked entries.
  int GetItemCount() const override;
  // The position in the entry list of the n-th checked entry (from 0);
  // fails with "TNToNItemMapOptions.GetOriginIndex(<n>)" when there are
  // fewer.
  int GetOriginIndex(int n) const;
  // Makes the source of the n-th checked entry current on the source set,
  // then its destination (see TItemMapDestColumnOptions::ConfigItem).
  void ConfigItem(int n) override;
  void ExecuteCreateTables() override { destColumn_->ExecuteCreateTables(); }
  std::vector<std::string> TakeNotes() override { return destColumn_->TakeNotes(); }
  void AdoptItemRun(const TItemMapOptions& worker, int n) override;

  // The source column's keys, then the destination column's.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  // The same entries in the same order, and equal destination columns.
  bool SameAs(const TDataConvertModel& other) const override;

 private:
  TItemMapItems items_;
  std::unique_ptr<TItemMapSourceColumnOptions> sourceColumn_;
  std::unique_ptr<TItemMapDestColumnOptions> destColumn_;
};

}  // namespace larkspan

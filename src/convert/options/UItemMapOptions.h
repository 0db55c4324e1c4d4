#pragma once

#include <string>
#include <vector>

#include "convert/options/UItemDestTableCreator.h"
#include "convert/session/UDataConvertModel.h"

namespace larkspan {

class TDestSetOptions;
class TSourceSetOptions;

// Names the destination of an item whose table the run creates, named
// after its source.
inline constexpr const char* kToBeCreated = "To Be Created";

// One source-to-destination pair of a many-to-many session.
struct TItemMapItem {
  bool Checked = false;
  std::string SourceName;
  // A table of the destination schema, or kToBeCreated.
  std::string DestName;

  bool operator==(const TItemMapItem&) const = default;
};

using TItemMapItems = std::vector<TItemMapItem>;

// Which items a session converts and, before each, which source goes to
// which destination: the item map points the source and destination sets at
// the item (ConfigItem), creating a missing destination table, and finishes
// that table after its rows (ExecuteCreateTables).
class TItemMapOptions : public TDataConvertModel {
 public:
  // Neither is owned; the session sets both after creating them.
  virtual void SetSourceSet(TSourceSetOptions* sourceSet) { sourceSet_ = sourceSet; }
  virtual void SetDestSet(TDestSetOptions* destSet) { destSet_ = destSet; }

  // The source set's item count.
  virtual int GetItemCount() const;
  // Makes item n (0 .. GetItemCount() - 1) current.
  virtual void ConfigItem(int n) = 0;
  // The step after the current item's rows: the indexes of a table created
  // for it. Errors are raised to the caller.
  virtual void ExecuteCreateTables() {}
  // The notes of the tables created since the last call (indexes that could
  // not be carried over), for the run's output; each is also logged as a
  // warning when it arises.
  virtual std::vector<std::string> TakeNotes() { return {}; }
  // What `worker`, a copy of this session's item map, learnt while it ran
  // item n for this session (the table it used, a created table's field
  // map), as if this one had run it.
  virtual void AdoptItemRun(const TItemMapOptions& /*worker*/, int /*n*/) {}

  // The shapes that store nothing: no keys, always equal.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  // The sets the session gave; fail while unset.
  TSourceSetOptions& SourceSet() const;
  TDestSetOptions& DestSet() const;

 private:
  TSourceSetOptions* sourceSet_ = nullptr;
  TDestSetOptions* destSet_ = nullptr;
};

// The one-table kinds whose one destination table the run creates when it
// is missing (from the current source item).
class TOneTableItemMapOptions : public TItemMapOptions {
 public:
  std::vector<std::string> TakeNotes() override { return creator_.TakeNotes(); }

 protected:
  // Creates the destination table when it is named and missing, then reads
  // it afresh (a failed creation fails here with the server's message).
  void EnsureDestTable();
  TItemDestTableCreator& Creator() { return creator_; }

 private:
  TItemDestTableCreator creator_;
};

// One source, one destination: one item, nothing to point anywhere.
class T1To1ItemMapOptions : public TOneTableItemMapOptions {
 public:
  LARKSPAN_CLASS_NAME(T1To1ItemMapOptions)

  // Creates a missing destination table.
  void ConfigItem(int n) override;
  void ExecuteCreateTables() override { Creator().CreatePendingIndexes(); }
};

// Many sources into one destination: item n is source item n, and the
// destination learns whether it is the first or the last of the run.
class TNTo1ItemMapOptions : public TOneTableItemMapOptions {
 public:
  LARKSPAN_CLASS_NAME(TNTo1ItemMapOptions)

  // Selects source item n; sets the destination's run flags ManyToOne,
  // FirstItem (n = 0), LastItem (n + 1 = GetItemCount()) and
  // ItemConfigured; creates a missing destination table.
  void ConfigItem(int n) override;
  // The indexes of a created table wait for the last item: the one writer
  // of the run stays open across items, and index statements would commit
  // its work.
  void ExecuteCreateTables() override;

 private:
  bool lastItem_ = false;
};

}  // namespace larkspan

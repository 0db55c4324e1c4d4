/*
 * Holds the item-map side of a session: the base keeps the source and destination sets the session
 * hands it and fails when they are used while unset. The one-table kinds select the source item
 * and create a missing destination table through one creator, whose pending indexes they create at
 * different times. The one-to-one kind creates them after each item. The many-to-one kind defers
 * them to the last item and tells the destination, through its run flags, where each item stands
 * in the run.
 */
#include "convert/options/UItemMapOptions.h"

#include <stdexcept>

#include "convert/options/UDestSetOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UTableDestOptions.h"

namespace larkspan {

TSourceSetOptions& TItemMapOptions::SourceSet() const {
  if (!sourceSet_) throw std::logic_error(std::string(ClassName()) + ": no source set options");
  return *sourceSet_;
}

TDestSetOptions& TItemMapOptions::DestSet() const {
  if (!destSet_) throw std::logic_error(std::string(ClassName()) + ": no destination set options");
  return *destSet_;
}

int TItemMapOptions::GetItemCount() const { return SourceSet().GetItemCount(); }

void TItemMapOptions::WriteSessionOptions(TMyIniFile&, const std::string&) {}

void TItemMapOptions::ReadSessionOptions(const TMyIniFile&, const std::string&) {}

bool TItemMapOptions::SameAs(const TDataConvertModel& other) const {
  return other.ClassName() == ClassName();
}

void TOneTableItemMapOptions::EnsureDestTable() {
  // A destination that is not a table destination never gets a table created for it.
  auto* dest = dynamic_cast<TTableDestOptions*>(&DestSet().DestOptions());
  // When the creator creates nothing, the destination keeps the table it already read.
  if (!dest || !creator_.CreateMissingTable(SourceSet().SourceOptions(), *dest)) return;
  // The write fields as loaded, now against the new table.
  dest->RefreshTable();
}

void T1To1ItemMapOptions::ConfigItem(int n) {
  SourceSet().SelectItem(n);
  // Indexes still pending from an earlier configuration are dropped, so only the table created for
  // this item gets indexes.
  Creator().DiscardPendingIndexes();
  EnsureDestTable();
}

void TNTo1ItemMapOptions::ConfigItem(int n) {
  SourceSet().SelectItem(n);
  TDestRunFlags& flags = DestSet().DestOptions().RunFlags;
  flags.ManyToOne = true;
  // With GetItemCount() 3: n = 0 is first, and n = 2 is last (2 + 1 = 3); with one item, n = 0 is
  // both.
  flags.FirstItem = n == 0;
  lastItem_ = n + 1 == GetItemCount();
  flags.LastItem = lastItem_;
  flags.ItemConfigured = true;
  // Discarding only at the first item keeps the indexes of a table created during the run pending
  // until the last item.
  if (flags.FirstItem) Creator().DiscardPendingIndexes();
  EnsureDestTable();
}

void TNTo1ItemMapOptions::ExecuteCreateTables() {
  // lastItem_ is the value the latest ConfigItem set, so this acts only after the run's last item
  // has been configured.
  if (lastItem_) Creator().CreatePendingIndexes();
}

}  // namespace larkspan

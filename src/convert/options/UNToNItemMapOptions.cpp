/*
 * Keeps the many-to-many entry list, which the source and destination column options also
 * reference, and turns a run's item number into one of its checked entries. Configuring an item
 * selects that entry's source by name on the many-item source set, then hands the source and
 * destination names to the destination column, which does the destination work. Creating tables,
 * taking notes and adopting a worker's run are delegated to the destination column. The source set
 * must be a many-item source set, or ConfigItem fails.
 */
#include "convert/options/UNToNItemMapOptions.h"

#include <stdexcept>

#include "convert/options/UNItemSourceSetOptions.h"

namespace larkspan {

TNToNItemMapOptions::TNToNItemMapOptions(std::unique_ptr<TItemMapSourceColumnOptions> sourceColumn,
                                         std::unique_ptr<TItemMapDestColumnOptions> destColumn)
    : sourceColumn_(std::move(sourceColumn)), destColumn_(std::move(destColumn)) {
  // The columns hold the address of this object's list, so entries they edit are the ones
  // GetItemCount and ConfigItem count.
  sourceColumn_->SetItems(&items_);
  destColumn_->SetItems(&items_);
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
  TItemMapOptions::SetSourceSet(sourceSet);
  // The destination column also gets the sets, since it configures the destination for each item.
  destColumn_->SetSourceSet(sourceSet);
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
  TItemMapOptions::SetDestSet(destSet);
  destColumn_->SetDestSet(destSet);
}

int TNToNItemMapOptions::GetItemCount() const {
  int count = 0;
  for (const TItemMapItem& item : items_) count += item.Checked ? 1 : 0;
  return count;
}

int TNToNItemMapOptions::GetOriginIndex(int n) const {
  int checked = -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // With Checked = F, T, F, T and n = 1, the count reaches 0 at position 1 and 1 at position 3,
    // so 3 is returned.
    if (items_[i].Checked && ++checked == n) return static_cast<int>(i);
  }
  // Also reached for a negative n, because the count starts at 0 on the first match.
  throw std::out_of_range("TNToNItemMapOptions.GetOriginIndex(" + std::to_string(n) + ")");
}

void TNToNItemMapOptions::ConfigItem(int n) {
  // A copy: configuring the item may store its field map, never the entries.
  const TItemMapItem item = items_[static_cast<std::size_t>(GetOriginIndex(n))];
  auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(&SourceSet());
  // Only the many-item source set can select by name; any other kind fails, naming its class.
  if (!sourceSet) {
    throw std::runtime_error("Cast Error: TSourceSetOptions to TNItemSourceSetOptions, Real type: " +
                             std::string(SourceSet().ClassName()));
  }
  sourceSet->SelectItemByName(item.SourceName);
  destColumn_->ConfigItem(item.SourceName, item.DestName);
}

void TNToNItemMapOptions::AdoptItemRun(const TItemMapOptions& worker, int n) {
  const auto* from = dynamic_cast<const TNToNItemMapOptions*>(&worker);
  if (!from) return;
  // A worker of another kind is ignored. Item n is looked up in this object's own list to get the
  // source name passed on.
  destColumn_->AdoptItemRun(*from->destColumn_, items_[static_cast<std::size_t>(GetOriginIndex(n))].SourceName);
}

void TNToNItemMapOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  sourceColumn_->WriteSessionOptions(ini, section);
  destColumn_->WriteSessionOptions(ini, section);
}

void TNToNItemMapOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  sourceColumn_->ReadSessionOptions(ini, section);
  destColumn_->ReadSessionOptions(ini, section);
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TNToNItemMapOptions*>(&other);
  // The entries are compared field by field, including Checked. The source column is not compared.
  return that && items_ == that->items_ && destColumn_->SameAs(*that->destColumn_);
}

}  // namespace larkspan

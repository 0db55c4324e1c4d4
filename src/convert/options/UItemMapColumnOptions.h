#pragma once

#include <string>
#include <vector>

#include "convert/options/UItemMapOptions.h"
#include "platform/StringList.h"

namespace larkspan {

class TDestSetOptions;
class TSourceSetOptions;

// The source column of the item map: the source names of the entries.
class TItemMapSourceColumnOptions : public TDataConvertModel {
 public:
  // The entry list of the item map (not owned).
  void SetItems(TItemMapItems* items) { items_ = items; }

  TStringList GetSourceNames() const;
  // Replaces the entries by one checked entry per name, without a
  // destination.
  void SetSourceNames(const TStringList& names);

  // Writes nothing: the entries are written by the destination column.
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // The entries are compared by the item map.
  bool SameAs(const TDataConvertModel& other) const override;

 protected:
  TItemMapItems& Items() const;

 private:
  TItemMapItems* items_ = nullptr;
};

// The destination column of the item map: where each entry goes, and how
// an entry's destination is made current.
class TItemMapDestColumnOptions : public TDataConvertModel {
 public:
  // None is owned.
  void SetItems(TItemMapItems* items) { items_ = items; }
  void SetSourceSet(TSourceSetOptions* sourceSet) { sourceSet_ = sourceSet; }
  void SetDestSet(TDestSetOptions* destSet) { destSet_ = destSet; }

  // The destination name of entry `index`.
  virtual std::string GetDestName(int index) const = 0;
  // Points the destination set at the destination of the entry whose
  // source (already current on the source set) is `sourceName`.
  virtual void ConfigItem(const std::string& sourceName, const std::string& destName) = 0;
  virtual void ExecuteCreateTables() = 0;
  virtual std::vector<std::string> TakeNotes() = 0;
  // What `worker` learnt while it configured the entry of `sourceName`.
  virtual void AdoptItemRun(const TItemMapDestColumnOptions& /*worker*/, const std::string& /*sourceName*/) {}

 protected:
  TItemMapItems& Items() const;
  TSourceSetOptions& SourceSet() const;
  TDestSetOptions& DestSet() const;

 private:
  TItemMapItems* items_ = nullptr;
  TSourceSetOptions* sourceSet_ = nullptr;
  TDestSetOptions* destSet_ = nullptr;
};

}  // namespace larkspan

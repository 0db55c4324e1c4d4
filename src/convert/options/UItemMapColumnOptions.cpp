/*
 * Gives the item map's two columns access to an entry list and to the option sets they do not own.
 * Each accessor throws std::logic_error naming the class when its pointer was never set, so the
 * setters must be called before use.
 */
#include "convert/options/UItemMapColumnOptions.h"

#include <stdexcept>

namespace larkspan {

TItemMapItems& TItemMapSourceColumnOptions::Items() const {
  if (!items_) throw std::logic_error(std::string(ClassName()) + ": no entry list");
  return *items_;
}

TStringList TItemMapSourceColumnOptions::GetSourceNames() const {
  TStringList names;
  for (const TItemMapItem& item : Items()) names.Add(item.SourceName);
  return names;
}

void TItemMapSourceColumnOptions::SetSourceNames(const TStringList& names) {
  TItemMapItems& items = Items();
  items.clear();
  // Each name becomes a checked entry with an empty destination, in list order; duplicate names
  // stay duplicated.
  for (const std::string& name : names.Lines()) items.push_back({true, name, ""});
}

void TItemMapSourceColumnOptions::WriteSessionOptions(TMyIniFile&, const std::string&) {}

bool TItemMapSourceColumnOptions::SameAs(const TDataConvertModel& other) const {
  // Only the class is compared; two source columns of the same class always count as the same.
  return other.ClassName() == ClassName();
}

TItemMapItems& TItemMapDestColumnOptions::Items() const {
  if (!items_) throw std::logic_error(std::string(ClassName()) + ": no entry list");
  return *items_;
}

TSourceSetOptions& TItemMapDestColumnOptions::SourceSet() const {
  if (!sourceSet_) throw std::logic_error(std::string(ClassName()) + ": no source set options");
  return *sourceSet_;
}

TDestSetOptions& TItemMapDestColumnOptions::DestSet() const {
  if (!destSet_) throw std::logic_error(std::string(ClassName()) + ": no destination set options");
  return *destSet_;
}

}  // namespace larkspan

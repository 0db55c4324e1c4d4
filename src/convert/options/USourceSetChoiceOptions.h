#pragma once

#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

class TSourceOptions;

// Which items make a source set, and how one of them becomes the current
// source item.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
  virtual int GetItemCount() const = 0;
  // Fails naming the index when there is no such item.
  virtual std::string GetItemName(int index) const = 0;
  // The name of the set's container for the log and the window.
  virtual std::string GetSchemaName() const = 0;
  // Makes item `index` the item of `source`; fails naming the index when
  // there is no such item.
  virtual void PutItemInto(TSourceOptions& source, int index) const = 0;
  // Makes the item called `name` the item of `source`.
  virtual void PutNamedItemInto(TSourceOptions& source, const std::string& name) const = 0;
  // Gives `source` the container of the set (a schema and whether views
  // are shown), so that the keys both write agree.
  virtual void PutContainerInto(TSourceOptions& source) const = 0;
};

}  // namespace larkspan

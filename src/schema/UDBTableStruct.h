#pragma once

#include <string>

#include "schema/UTableStruct.h"

namespace larkspan {

class TDBObjectFactory;

// A table structure filled from a database table or a query of one side.
class TDBTableStruct : public TTableStruct {
public:
  // Binds the side (not owned) and takes its kind.
  void SetFactory(TDBObjectFactory* factory);
  TDBObjectFactory* Factory() const { return factory_; }

  // Reads the structure of the table Schema.TableName.
  void FillStruct();
  // Reads the structure of a query's result.
  void FillStructBySql(const std::string& sql);

private:
  TDBObjectFactory* factory_ = nullptr;
};

}  // namespace larkspan

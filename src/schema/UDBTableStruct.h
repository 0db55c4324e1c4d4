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

  // Reads the structure of the table Schema.TableName: FieldDBTypes from
  // the dictionary, the names and field data types of its columns from an
  // empty select.
  void FillStruct();
  // Reads the names and field data types of a query's result (the query
  // runs as written; only its first fetch is read). A result with two
  // columns of one name fails at the second with "Duplicates not allowed:
  // <name>", both names already listed.
  void FillStructBySql(const std::string& sql);

private:
  TDBObjectFactory& RequireFactory() const;
  void FetchFieldNamesAndTypes(const std::string& sql);

  TDBObjectFactory* factory_ = nullptr;
};

}  // namespace larkspan

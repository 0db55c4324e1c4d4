#pragma once

#include <memory>
#include <string>

#include "ui/framework/UDestTableCreatorFactory.h"

namespace larkspan {

class TCreateTableCommand;
class TDBObjectFactory;
class TSourceOptions;
class TTableCreateHelper;
class TTableCreator;

// The target page's "Create New Table": the designer prefilled from the
// page's source. A source table's description is rewritten for the target
// kind (types, defaults, identity columns, indexes the target cannot
// hold); a query's columns are typed from their field data types.
class TDestTableCreator : public IDestTableCreator {
public:
  // Takes the published target side.
  TDestTableCreator();
  ~TDestTableCreator() override;

  void SetSchema(const std::string& schema) override { schema_ = schema; }
  void SetSourceOptions(TSourceOptions* options) override { source_ = options; }
  bool Execute(QWidget* parent) override;
  std::string GetCreatedTableName() const override { return createdTableName_; }

private:
  bool ExecuteForTable(TCreateTableCommand& command);
  bool ExecuteForQuery(TCreateTableCommand& command);

  TDBObjectFactory& target_;
  std::string destKind_;
  std::string schema_;
  TSourceOptions* source_ = nullptr;
  std::unique_ptr<TTableCreator> creator_;
  std::unique_ptr<TTableCreateHelper> helper_;
  std::string createdTableName_;
};

}  // namespace larkspan

#pragma once

#include <string>

class QWidget;

namespace larkspan {

class TDBObjectFactory;

// The object browser's "Create Table": an empty design for one side,
// created through that side's SQL executor by the DDL builder of its kind.
class TNewTableCreator {
public:
  // True when the user created a table.
  bool Execute(TDBObjectFactory& side, QWidget* parent = nullptr);
  // The table name entered in the designer.
  const std::string& TableName() const { return tableName_; }

private:
  std::string tableName_;
};

}  // namespace larkspan

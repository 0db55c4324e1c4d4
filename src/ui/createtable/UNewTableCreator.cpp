/*
 * Runs the table designer for a fresh table on one database side. The side's DDL builder is wired
 * to the side's SQL executor and connection, and the table name entered in the designer is kept.
 */
#include "ui/createtable/UNewTableCreator.h"

#include "db/UDBObjectFactory.h"
#include "schema/UTableCreator.h"
#include "ui/createtable/UCreateTableCommand.h"
#include "ui/createtable/UTableCreateHelper.h"

namespace larkspan {

bool TNewTableCreator::Execute(TDBObjectFactory& side, QWidget* parent) {
  const std::unique_ptr<TTableCreator> creator = TTableCreator::NewTableCreator(side.GetDBType());
  creator->SetSqlExecutor(&side.GetSqlExecutor());
  creator->SetConnection(&side.GetConnection());
  TTableCreateHelper helper;
  TCreateTableCommand command(side.GetDBDictionary(), *creator, helper, parent);
  const bool created = command.ExecuteNew();
  // The name is read whether or not a table was created.
  tableName_ = command.GetTableName();
  return created;
}

}  // namespace larkspan

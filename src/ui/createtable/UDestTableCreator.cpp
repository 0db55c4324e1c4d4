/*
 * Lets the user create the destination table of a conversion from the columns its source reads.
 * The constructor binds a table creator for the target's database kind to the target's SQL
 * executor and connection. Execute requires source options and picks a path by their kind. A table
 * source is mapped into a full TTableInfo that the designer loads. Any other source is described
 * as name=type pairs, mapped to the target kind and prefilled as a new table. Either way, the name
 * the designer ended with is kept in createdTableName_.
 */
#include "ui/createtable/UDestTableCreator.h"

#include <stdexcept>

#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USourceSide.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "platform/Utf8.h"
#include "schema/UDBTableStruct.h"
#include "schema/UTableCreator.h"
#include "schema/UTableInfoMapper.h"
#include "ui/createtable/UCreateTableCommand.h"
#include "ui/createtable/UTableCreateHelper.h"

namespace larkspan {
namespace {

constexpr const char* kUser = "TDestTableCreator";

// name=field data type name of the columns the source reads, in its order.
// A query's result is described afresh, so that the page's selection is
// left as it is.
TStringList SelectedFieldDataTypes(TSourceOptions& source) {
  TStringList all;
  // A query's statement is described through a fresh TDBTableStruct; any other source is prepared
  // and its own table structure is used.
  if (auto* query = dynamic_cast<TQuerySourceOptions*>(&source)) {
    TDBTableStruct structure;
    structure.SetFactory(&RequireSourceDBObjectFactory(kUser));
    structure.FillStructBySql(query->GetStatement());
    all = structure.GetFieldDataTypeNames();
  } else {
    source.PrepareConvert();
    all = source.TableStruct().GetFieldDataTypeNames();
  }
  // No selected columns means every column.
  if (source.SelectedColumns.Empty()) return all;
  TStringList selected;
  const TStringList names = source.GetSelectedColumnNames();
  // Keeps the order of the selection, taking each column's type from the full list by name.
  for (const std::string& name : names.Lines()) selected.SetValue(name, all.Value(name));
  return selected;
}

}  // namespace

// The members depend on each other in this order: destKind_ is read from target_, and creator_ is
// made from destKind_.
TDestTableCreator::TDestTableCreator()
    : target_(RequireTargetDBObjectFactory(kUser)),
      destKind_(target_.GetDBType()),
      creator_(TTableCreator::NewTableCreator(destKind_)),
      helper_(std::make_unique<TTableCreateHelper>()) {
  creator_->SetSqlExecutor(&target_.GetSqlExecutor());
  creator_->SetConnection(&target_.GetConnection());
}

TDestTableCreator::~TDestTableCreator() = default;

bool TDestTableCreator::Execute(QWidget* parent) {
  if (!source_) throw std::logic_error("TDestTableCreator: no source options are set");
  TCreateTableCommand command(target_.GetDBDictionary(), *creator_, *helper_, parent);
  // Only TTableSourceOptions takes the mapping path; every other kind of source goes through the
  // query path.
  const bool created = dynamic_cast<TTableSourceOptions*>(source_) ? ExecuteForTable(command)
                                                                     : ExecuteForQuery(command);
  // Stored even when nothing was created; it is then the trimmed name the designer last showed.
  createdTableName_ = command.GetTableName();
  return created;
}

bool TDestTableCreator::ExecuteForTable(TCreateTableCommand& command) {
  auto& table = static_cast<TTableSourceOptions&>(*source_);
  TDBObjectFactory& source = RequireSourceDBObjectFactory(kUser);
  std::string sourceTable;
  table.GetItemName(sourceTable);
  TTableInfoMapper mapper;
  const TTableInfo info =
      mapper.Map(source.GetDBDictionary(), source.GetDBType(), std::string(TrimBlanks(table.TableOptions().Schema)),
                 sourceTable, destKind_, schema_, sourceTable);
  return command.ExecuteForTableInfo(info);
}

bool TDestTableCreator::ExecuteForQuery(TCreateTableCommand& command) {
  helper_->Schema = schema_;
  source_->GetItemName(helper_->TableName);
  // The types are mapped for the target kind before ExecuteNew builds the prefilled field list
  // from the helper.
  helper_->MapFieldTypes(SelectedFieldDataTypes(*source_), destKind_);
  return command.ExecuteNew();
}

}  // namespace larkspan

/*
 * Builds a TTableInfo in table_ and has the target kind's table creator turn it into DDL. The
 * creator holds a pointer to table_. CreateFromTable fills table_ through the mapper from a source
 * dictionary, and CreateFromFieldTypes fills it from a name=type list. Both replace table_ and the
 * dropped-index notes, so CreateIndexes, CreatedTableInfo and DroppedIndexNotes refer to the last
 * table created.
 */
#include "schema/UCreateDestTableCommand.h"

#include "db/UDBObjectFactory.h"
#include "platform/FlagText.h"
#include "schema/UDDLNames.h"

namespace larkspan {

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory& target)
    : target_(target), creator_(TTableCreator::NewTableCreator(target.GetDBType())) {
  creator_->SetSqlExecutor(&target.GetSqlExecutor());
  creator_->SetConnection(&target.GetConnection());
  // The creator reads table_ through this pointer, so each Create method fills table_ before
  // calling it.
  creator_->SetTableInfo(&table_);
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

std::string TCreateDestTableCommand::CreateFromTable(TDBObjectFactory& source,
                                                     const std::string& sourceSchema,
                                                     const std::string& sourceTable,
                                                     const std::string& destSchema,
                                                     const std::string& destTable) {
  TDBDictionary& sourceDictionary = source.GetDBDictionary();
  table_ = mapper_.Map(sourceDictionary, sourceDictionary.GetProviderName(), sourceSchema, sourceTable,
                       target_.GetDBDictionary().GetProviderName(), destSchema, destTable);
  // Kept beside table_ so that DroppedIndexNotes describes the same table as CreatedTableInfo.
  droppedIndexNotes_ = mapper_.DroppedIndexNotes();
  creator_->CreateTableOnly();
  return table_.TableName;
}

std::string TCreateDestTableCommand::CreateFromFieldTypes(const std::string& destSchema,
                                                          const std::string& destTable,
                                                          const TStringList& nameTypes) {
  table_ = TTableInfo{};
  droppedIndexNotes_.Clear();
  table_.Schema = destSchema;
  table_.TableName = creator_->NormalizeTableName(destTable);
  const std::string no = BoolToFlagText(false);
  for (std::size_t i = 0; i < nameTypes.Count(); ++i) {
    // An entry holding '=' splits into a name and a type; a plain name gets no FieldTypes entry
    // and so takes the creator's default type.
    const bool hasType = nameTypes[i].find('=') != std::string::npos;
    // Two names that normalise alike still make two columns, each with its type.
    const std::string name =
        TDDLNames::FreeName(creator_->NormalizeFieldName(hasType ? nameTypes.Name(i) : nameTypes[i]),
                            creator_->GetMaxFieldNameLength(), table_.Fields);
    // FreeName checks against the fields added so far, so a second "id" becomes "id_2" and a third
    // "id_3".
    table_.Fields.Add(name);
    if (hasType) table_.FieldTypes.SetValue(name, nameTypes.ValueFromIndex(i));
    // Every column is nullable, outside the primary key and not auto-increment.
    table_.NotNulls.SetValue(name, no);
    table_.PrimaryKeys.SetValue(name, no);
    table_.AutoIncrements.SetValue(name, no);
  }
  creator_->CreateTable();
  return table_.TableName;
}

void TCreateDestTableCommand::CreateIndexes() { creator_->CreateIndexes(); }

}  // namespace larkspan

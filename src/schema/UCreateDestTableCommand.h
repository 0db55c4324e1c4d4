#pragma once

#include <memory>
#include <string>

#include "db/UTableInfo.h"
#include "platform/StringList.h"
#include "schema/UTableCreator.h"
#include "schema/UTableInfoMapper.h"

namespace larkspan {

class TDBObjectFactory;

// Creates destination tables without a dialog, for the conversions that
// create their tables as they run: from a source table's description, or
// from the name=type list of a query's columns. The table is created first
// and its indexes later, once the rows are written.
class TCreateDestTableCommand {
public:
  // The target side: its kind's table creator runs through its SQL executor.
  explicit TCreateDestTableCommand(TDBObjectFactory& target);
  ~TCreateDestTableCommand();
  TCreateDestTableCommand(const TCreateDestTableCommand&) = delete;
  TCreateDestTableCommand& operator=(const TCreateDestTableCommand&) = delete;

  // Maps the source table for the target kind and creates it without its
  // indexes; returns the created table's name.
  std::string CreateFromTable(TDBObjectFactory& source, const std::string& sourceSchema,
                              const std::string& sourceTable, const std::string& destSchema,
                              const std::string& destTable);
  // Entries are name=type or plain names (which take the creator's default
  // type); names are normalised for the target kind. Returns the created
  // table's (normalised) name.
  std::string CreateFromFieldTypes(const std::string& destSchema, const std::string& destTable,
                                   const TStringList& nameTypes);
  // The index statements of the last created table.
  void CreateIndexes();

  // One text for each index of the last source table that the target cannot
  // hold and that is therefore not created.
  const TStringList& DroppedIndexNotes() const { return droppedIndexNotes_; }
  // The description the last table was created from.
  const TTableInfo& CreatedTableInfo() const { return table_; }
  TTableCreator& TableCreator() { return *creator_; }

private:
  TDBObjectFactory& target_;
  std::unique_ptr<TTableCreator> creator_;
  TTableInfoMapper mapper_;
  TTableInfo table_;
  TStringList droppedIndexNotes_;
};

}  // namespace larkspan

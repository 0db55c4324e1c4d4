/*
 * Creates a missing destination table from an item's source and leaves the table's indexes for a
 * later step. A table source is copied from its source table's description and sets a
 * pending-index mark. Any other source is built from the mapped data types of its read columns.
 * The create command is made on first use and kept, so CreatePendingIndexes works on the command
 * that created the last table. Dropped-index notes pile up until TakeNotes empties them.
 */
#include "convert/options/UItemDestTableCreator.h"

#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USourceSide.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/options/UTargetSide.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/Utf8.h"
#include "schema/UCreateDestTableCommand.h"
#include "schema/UDBTableStruct.h"
#include "schema/UTableInfoMapper.h"
#include "schema/UTableStruct.h"

namespace larkspan {
namespace {

TLogger& Log() { return TLog::GetGlobalLogger(); }

// name=field data type name of the columns the source reads, in its order.
// A query's result is described afresh, so that the source's own
// selection is left as it is.
TStringList SelectedFieldDataTypes(TSourceOptions& source) {
  TStringList all;
  // A query is described from its statement through a fresh structure, without calling the query's
  // PrepareConvert.
  if (auto* query = dynamic_cast<TQuerySourceOptions*>(&source)) {
    TDBTableStruct structure;
    structure.SetFactory(&RequireSourceDBObjectFactory("TItemDestTableCreator"));
    structure.FillStructBySql(query->GetStatement());
    all = structure.GetFieldDataTypeNames();
  } else {
    source.PrepareConvert();
    all = source.TableStruct().GetFieldDataTypeNames();
  }
  // With no selection the full list is used. Otherwise the types are rebuilt in selection order,
  // keyed by the selected names.
  if (source.SelectedColumns.Empty()) return all;
  TStringList selected;
  const TStringList names = source.GetSelectedColumnNames();
  for (const std::string& name : names.Lines()) selected.SetValue(name, all.Value(name));
  return selected;
}

}  // namespace

TItemDestTableCreator::TItemDestTableCreator() = default;
TItemDestTableCreator::~TItemDestTableCreator() = default;

TCreateDestTableCommand& TItemDestTableCreator::Command() {
  // The command needs the target factory, so it is only created once a table actually has to be
  // made.
  if (!command_) {
    command_ = std::make_unique<TCreateDestTableCommand>(
        RequireTargetDBObjectFactory("TItemDestTableCreator"));
  }
  return *command_;
}

std::string TItemDestTableCreator::Create(TSourceOptions& source, const std::string& destSchema,
                                          const std::string& destTable) {
  TCreateDestTableCommand& command = Command();
  // The mark is cleared before anything can throw and set only after a table copy succeeds. A
  // failed create therefore leaves no pending indexes, and neither does a later create from a
  // non-table source.
  pendingIndexes_ = false;
  std::string created;
  if (auto* table = dynamic_cast<TTableSourceOptions*>(&source)) {
    std::string sourceTable;
    table->GetItemName(sourceTable);
    created = command.CreateFromTable(RequireSourceDBObjectFactory("TItemDestTableCreator"),
                                      std::string(TrimBlanks(table->TableOptions().Schema)),
                                      sourceTable, destSchema, destTable);
    pendingIndexes_ = true;
  } else {
    const std::string destKind =
        RequireTargetDBObjectFactory("TItemDestTableCreator").GetDBDictionary().GetProviderName();
    created = command.CreateFromFieldTypes(
        destSchema, destTable,
        TTableInfoMapper::MapFieldDataTypes(destKind, SelectedFieldDataTypes(source)));
  }
  Log().Info("Created destination table " + (destSchema.empty() ? "" : destSchema + ".") + created);
  for (const std::string& note : command.DroppedIndexNotes().Lines()) {
    Log().Warn(note);
    notes_.push_back(note);
  }
  return created;
}

bool TItemDestTableCreator::CreateMissingTable(TSourceOptions& source, TTableDestOptions& dest) {
  const std::string table = dest.GetDestTableName();
  // An unnamed or existing table is left as it is and reports false.
  if (table.empty() || dest.TableExists()) return false;
  const std::string schema(TrimBlanks(dest.TableOptions().Schema));
  try {
    const std::string created = Create(source, schema, table);
    // The target may rename the table; dest is pointed at the real name so that later steps open
    // the table that was created.
    if (created != table) {
      Log().Info("The destination table " + table + " was created as " + created);
      dest.TableOptions().Table = created;
    }
    return true;
  } catch (const std::exception& e) {
    const std::string message = "Cannot create destination table " +
                                (schema.empty() ? "" : schema + ".") + table + ": " + e.what();
    Log().Error(message);
    throw std::runtime_error(message);
  }
}

void TItemDestTableCreator::CreatePendingIndexes() {
  if (!pendingIndexes_) return;
  pendingIndexes_ = false;
  Command().CreateIndexes();
}

std::vector<std::string> TItemDestTableCreator::TakeNotes() {
  std::vector<std::string> notes;
  // Swapping hands over the gathered notes and leaves the list empty for the next item.
  notes.swap(notes_);
  return notes;
}

}  // namespace larkspan

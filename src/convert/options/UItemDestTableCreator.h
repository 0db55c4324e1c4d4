#pragma once

#include <memory>
#include <string>
#include <vector>

namespace larkspan {

class TCreateDestTableCommand;
class TSourceOptions;
class TTableDestOptions;

// Creates the destination table of an item that does not exist yet, from
// the item's source: a table source from its table's description (keys and
// indexes carried over), any other source from the field data types of its
// selected columns. The table's indexes are created later, once its rows
// are written (CreatePendingIndexes). Indexes the target cannot hold are
// kept as notes for the run's output and logged as warnings.
class TItemDestTableCreator {
 public:
  TItemDestTableCreator();
  ~TItemDestTableCreator();
  TItemDestTableCreator(const TItemDestTableCreator&) = delete;
  TItemDestTableCreator& operator=(const TItemDestTableCreator&) = delete;

  // Creates destSchema.destTable (an empty schema is the target's current
  // one) on the published target side; returns the created table's name,
  // which the target's naming rules may have changed. Failures are raised.
  std::string Create(TSourceOptions& source, const std::string& destSchema,
                     const std::string& destTable);

  // The one table of a one-table session: when it is named and missing,
  // creates it and points `dest` at the created name; true when it did. A
  // failure is logged at error level and raised with the server's message,
  // so the item fails for the reason the table is missing.
  bool CreateMissingTable(TSourceOptions& source, TTableDestOptions& dest);

  // The index statements of the table created last, once; nothing when no
  // table waits for its indexes.
  void CreatePendingIndexes();
  bool HasPendingIndexes() const { return pendingIndexes_; }
  // Forgets the indexes of a table whose item ended without this step.
  void DiscardPendingIndexes() { pendingIndexes_ = false; }

  // The notes gathered since the last call, oldest first.
  std::vector<std::string> TakeNotes();

 private:
  TCreateDestTableCommand& Command();

  std::unique_ptr<TCreateDestTableCommand> command_;
  bool pendingIndexes_ = false;
  std::vector<std::string> notes_;
};

}  // namespace larkspan

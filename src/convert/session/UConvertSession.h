#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convert/session/UConvertTypeOptions.h"
#include "convert/session/UTaskSession.h"

namespace larkspan {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertSessionObjectFactory;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

// A conversion as the user set it up: its option models, in a fixed order
// (kind options, source set, destination set, item map, rows selection,
// miscellaneous), all stored as keys of one section of the session file.
// The machinery saves, loads and compares whatever models the session
// holds, in list order.
class TConvertSession : public TTaskSession {
public:
  LARKSPAN_CLASS_NAME(TConvertSession)

  // Asks `registry` for the per-kind models of the kind.
  TConvertSession(std::unique_ptr<TConvertTypeOptions> convertTypeOptions,
                  const TConvertSessionObjectFactory& registry);
  ~TConvertSession() override;

  TConvertTypeOptions& ConvertTypeOptions() const { return *convertTypeOptions_; }
  TSourceSetOptions& SourceSetOptions() const { return *sourceSetOptions_; }
  TDestSetOptions& DestSetOptions() const { return *destSetOptions_; }
  TItemMapOptions& ItemMapOptions() const { return *itemMapOptions_; }
  TConvertRowsSelectOptions& RowsSelectOptions() const { return *rowsSelectOptions_; }
  TConvertMiscOptions& MiscOptions() const { return *miscOptions_; }
  const std::vector<std::unique_ptr<TDataConvertModel>>& Models() const { return models_; }

  // Backs up an existing file to FileName + ".bak", then writes every
  // model's keys in one atomic replacement of the file (keys that no model
  // writes stay in it), then puts the file at the top of the recently-used
  // list. A failing save leaves the file as it was.
  void SaveToFile(const std::string& fileName) override;
  // Fails with a message naming the file (and the key or line) when the
  // file is not a readable session file; never leaves a half-loaded session
  // looking valid.
  void LoadFromFile(const std::string& fileName) override;
  bool SameAs(const TTaskSession& other) const override;
  void SaveSessionOptions(const std::string& fileName) override;
  bool IsEmpty() const override;
  std::unique_ptr<TTaskSession> NewSameKind() const override;
  void GetDescription(std::string& text) const override;

  // The number of items to convert, as the item map counts them: 1 for the
  // one-to-one kinds, the chosen items of a set, the checked entries of the
  // many-to-many kind.
  int GetItemCount() const;
  // The item name of the current source.
  std::string GetCurrentItemName() const;
  // The table name of the current destination.
  std::string GetCurrentDestName() const;

  // Makes item Index (0 .. GetItemCount() - 1) current: the source set's
  // current source options and the destination set's current destination
  // options then describe that item, and its destination table exists
  // (created from the source when it was missing; a table that cannot be
  // created is logged at error level, and this call or the destination's
  // PrepareConvert then fails with the server's message). Logs the models'
  // descriptions.
  void ConfigOne(int index);
  // The step after item Index was converted (whether or not it succeeded):
  // the indexes of a table created for it, after its rows. Errors are
  // raised to the caller.
  void AfterConvertOne(int index);
  // Notes for the run's output about the tables created since the last call
  // (indexes the target cannot hold); each was logged as a warning too.
  std::vector<std::string> TakeNotes();

  // A session of the same kind with the same options, its models built
  // against the database sides published to the calling thread: what the
  // session file holds goes through a private temporary file.
  std::unique_ptr<TConvertSession> NewCopy() const;
  // What `worker` (a NewCopy of this session) learnt while it ran item
  // `index`, as if this session had run it (see TItemMapOptions).
  void AdoptItemRun(const TConvertSession& worker, int index);

  // Logs each model's description, in model order, at debug level.
  void LogModelDescriptions() const;

  // "recent." + DefaultExt in the application data folder, rewritten with
  // every key at the start of a run; failures are logged, never raised.
  void SaveTemplateCopy() const;

protected:
  void AddModel(std::unique_ptr<TDataConvertModel> model);

private:
  // Every model's keys, in model order, in one update of the file.
  void WriteModels(const std::string& fileName) const;

  TConvertTypeOptions* convertTypeOptions_;
  TSourceSetOptions* sourceSetOptions_;
  TDestSetOptions* destSetOptions_;
  TItemMapOptions* itemMapOptions_;
  TConvertRowsSelectOptions* rowsSelectOptions_;
  TConvertMiscOptions* miscOptions_;
  std::vector<std::unique_ptr<TDataConvertModel>> models_;
};

// The checks a session file passes before its models read it: readable
// text, the section present, and every line of the section a Key=Value pair
// (a line without "=" means a damaged or cut file). Fails with a message
// naming the file.
void CheckSessionFile(const std::string& fileName, const std::string& section);

}  // namespace larkspan

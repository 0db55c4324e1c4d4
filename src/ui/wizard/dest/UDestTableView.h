#pragma once

#include <string>

#include "ui/framework/UControllerFamilies.h"
#include "ui/framework/UUIPackage.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace larkspan {

class TDBDictionary;
class TDestSchemaOptions;
class TDestTableOptions;
class TSourceOptions;

// The destination table, its load type and update key, and the buttons
// that create a table or refresh the list.
class TDestTableUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TDestTableUIPackage)
  void BindControls(QObject& owner) override;

  QComboBox* cbbDestTable = nullptr;
  QToolButton* btnNewTable = nullptr;
  QToolButton* btnRefreshTables = nullptr;
  QComboBox* cbbLoadType = nullptr;
  QLabel* lblUpdateKey = nullptr;
  QComboBox* cbbUpdateKey = nullptr;
  QToolButton* btnShowTableData = nullptr;   // optional
  QToolButton* btnShowTableCount = nullptr;  // optional
};

class TDestTableView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TDestTableView)
  explicit TDestTableView(TDestTableUIPackage& package);

  const std::string& SchemaName() const { return schemaName_; }
  // Another schema refills the tables and keeps the table text when the
  // new schema has it.
  void SetSchemaName(const std::string& schema);
  // "Create New Table" designs the table from these.
  void SetSourceOptions(TSourceOptions* options) { sourceOptions_ = options; }

  void FillDestTables();
  // Chooses the table (none when the schema lacks it) and lists its keys.
  void SelectDestTable(const std::string& name);
  // The table named like the source, when the schema has one.
  void DefaultDestTable(const std::string& name);
  // The table's one-column unique keys first, then its other columns.
  void FillUpdateKeys();
  void SelectLoadType(const std::string& loadType);
  void SelectUpdateKey(const std::string& key);

  std::string TableName() const;
  std::string LoadType() const;
  std::string UpdateKey() const;

  void NewDestTable();
  void RefreshDestTables();

  bool IsInputValid() override;

private:
  bool UsesUpdateKey() const;
  void UpdateKeyVisibility();
  void ShowTableStatement(bool count);

  TDestTableUIPackage& package_;
  TDBDictionary& dictionary_;
  std::string schemaName_;
  TSourceOptions* sourceOptions_ = nullptr;
};

// Table, load type and update key of TDestTableOptions; the schema comes
// from the schema page beside it.
class TDestTableController : public TDestController {
public:
  LARKSPAN_CLASS_NAME(TDestTableController)
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;
  void SetSourceOptions(TSourceOptions* options) override;
  // The table named like the new source.
  void SourceChanged() override;
  // The table page shows the result; this part has nothing to show.
  void ViewResult() override {}

  // The schema page changed: list that schema's tables.
  void SetSchemaOptions(const TDestSchemaOptions& options);

  TDestTableOptions& Options() const;
  TDestTableView& TableView() const;
};

}  // namespace larkspan

#pragma once

#include <string>

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace larkspan {

class TSourceSchemaOptions;
class TSourceTableOptions;

// The source table; the button that shows its rows is on some dialogs only.
class TSourceTableUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSourceTableUIPackage)
  void BindControls(QObject& owner) override;

  QLabel* lblSourceTable = nullptr;
  QComboBox* cbbSourceTable = nullptr;
  QPushButton* btnShowSourceTableData = nullptr;
};

// The tables of one schema, followed by its views when they are shown.
class TSourceTableView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TSourceTableView)
  // Lists the tables of the current schema.
  explicit TSourceTableView(TSourceTableUIPackage& package);

  // Setting a different value lists the tables again; the table shown
  // stays selected when the new list has it.
  void SetSchemaName(const std::string& schema);
  const std::string& SchemaName() const { return schema_; }
  void SetShowViews(bool show);
  bool ShowViews() const { return showViews_; }
  std::string TableName() const;
  // A name the list lacks leaves none selected and says so.
  void SelectTable(const std::string& name);
  void FillTables();
  bool IsInputValid() override;
  // The chosen table's rows in the source side's SQL window.
  void ShowSourceTableData();

private:
  TSourceTableUIPackage& package_;
  std::string schema_;
  bool showViews_ = false;
};

class TSourceTableController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TSourceTableController)

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  void DoLoadSessionOptions() override;
  // The table with the schema and the Show Views it was listed for.
  void DoSaveSessionOptions() override;

  // The schema page changed: list the tables of its schema.
  void SetSchemaOptions(const TSourceSchemaOptions& schema);

  TSourceTableOptions& Options() const;
  TSourceTableView& TableView() const;
};

}  // namespace larkspan

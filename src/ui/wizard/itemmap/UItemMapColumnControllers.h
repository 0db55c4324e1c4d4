#pragma once

#include <memory>
#include <string>

#include "ui/framework/UDataConvertController.h"
#include "ui/wizard/dest/UTableFieldMapController.h"
#include "ui/wizard/itemmap/UFieldsMapper.h"
#include "ui/wizard/itemmap/UItemMapColumnViews.h"

namespace larkspan {

class TNToNItemMapOptions;
class TTableItemMapDestColumnOptions;

// The families of the item map's column controllers. Each works on the
// item map options (the composite gives all three the same model) and on
// the shared item grid.
class TItemMapColumnController : public TDataConvertController {
public:
  TNToNItemMapOptions& ItemMap() const;
  virtual void SourceChanged() {}
  virtual void DestChanged() {}
};

class TItemMapSourceColumnController : public TItemMapColumnController {};

class TItemMapDestColumnController : public TItemMapColumnController {
public:
  virtual void AfterRun() {}
};

class TItemMapFiledsConfigColumnController : public TItemMapColumnController {};

// Which source tables are rows, and which are included.
class TTableItemMapSourceColumnController : public TItemMapSourceColumnController {
public:
  LARKSPAN_CLASS_NAME(TTableItemMapSourceColumnController)
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;
  // One row per table the source set chose.
  void SourceChanged() override;

  TTableItemMapSourceColumnView& SourceView() const { return static_cast<TTableItemMapSourceColumnView&>(*View()); }
};

// The destination table of each row.
class TTableItemMapDestColumnController : public TItemMapDestColumnController {
public:
  LARKSPAN_CLASS_NAME(TTableItemMapDestColumnController)
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;
  void SourceChanged() override;
  // The tables of the destination set's schema, then a new map.
  void DestChanged() override;
  // Rows that were "To Be Created" show the table the run used.
  void AfterRun() override;

  TTableItemMapDestColumnView& DestView() const { return static_cast<TTableItemMapDestColumnView&>(*View()); }
  TTableItemMapDestColumnOptions& DestColumn() const;
};

// The field map of each row with an existing destination table, edited in
// the "Map Fields" dialog and kept as text under the source name.
class TTableItemMapFiledsConfigColumnController : public TItemMapFiledsConfigColumnController {
public:
  LARKSPAN_CLASS_NAME(TTableItemMapFiledsConfigColumnController)
  // The dest column view whose rows this column follows (not owned).
  void SetDestView(TTableItemMapDestColumnView* view) { destView_ = view; }

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  // Default maps for the rows that have none stored.
  void DoLoadSessionOptions() override;
  void SourceChanged() override { DefaultFieldMaps(false); }
  void DestChanged() override { DefaultFieldMaps(false); }
  // Each included row with a table has a map, and each included map row
  // names a source column and a field.
  bool IsOptionsValid() override;

  // The row's source table and destination table become current.
  void SelectItemRow(int row);
  void FieldsClicked(int row);
  void ConfigFields(int row);
  // A fresh automatic map for every row with a table (only for rows
  // without a stored map when `keepStored`).
  void DefaultFieldMaps(bool keepStored);

  TFieldsMapper& Mapper() { return mapper_; }
  TTableFieldMapController& FieldMap() { return fieldMap_; }

private:
  TStringList& Maps() const;
  bool FailAt(int row, const std::string& message);

  TTableItemMapDestColumnView* destView_ = nullptr;
  TTableFieldMapController fieldMap_;
  TFieldsMapper mapper_;
};

// The column controllers of an item type, by the names the session kind
// registry gives; only "TableSet" has them ("TVestmarSessionObjectFactory.
// NewItemMapSourceColumnController Error SourceType: <type>" otherwise).
std::unique_ptr<TItemMapSourceColumnController> NewItemMapSourceColumnController(const std::string& sourceType);
std::unique_ptr<TItemMapDestColumnController> NewItemMapDestColumnController(const std::string& destType);
std::unique_ptr<TItemMapFiledsConfigColumnController> NewItemMapFiledsConfigColumnController(
    const std::string& destType);

}  // namespace larkspan

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/read/UPartColumnDataReaderAdapter.h"
#include "convert/session/UDataConvertModel.h"
#include "parse/UDateFormatDetector.h"
#include "platform/StringList.h"

namespace larkspan {

class TDataReader;
class TTableStruct;

// Session keys of the column selection.
inline constexpr const char* kColumnsKey = "Columns";
inline constexpr const char* kSelectedColumnNamesKey = "SelectedColumnNames";
inline constexpr const char* kMapColumnsKey = "MapColumns";

// The source rows a resumed run still copies: those whose Column is above
// After (an integer literal; empty: every row), in the order of Column.
struct TSourceKeyRange {
  std::string Column;
  std::string After;
};

// One source item: which of its columns are converted, its column names and
// a few sample rows as last read, the row source of a run and the
// description of the selected columns.
//
// A stored selection must still fit the source when a run starts: it is
// matched by column name when names are stored (by position otherwise),
// and a column the source no longer has fails the item naming it, rather
// than converting something else into the destination's fields.
class TSourceOptions : public TDataConvertModel {
public:
  static constexpr int kSampleRowCount = 10;

  TSourceOptions();
  ~TSourceOptions() override;

  // "SetType1To1"; the many-item sets make it "SetTypeNTo1" or "SetTypeNToN".
  std::string SetType = "SetType1To1";
  // What the destination side calls the item: the table name, or "Data".
  std::string DefaultDestName;
  std::string OriginName;
  // The user chose the columns to convert.
  bool MapColumns = false;
  // 0-based positions in OriginColumnNames, as decimal texts.
  TStringList SelectedColumns;
  // The names of the selected columns, parallel to SelectedColumns.
  TStringList SelectedColumnNames;
  // Every column name of the source, in source order, as last read.
  TStringList OriginColumnNames;
  // At most kSampleRowCount rows of value texts, as last read. A NULL reads
  // as an empty text; SampleNulls (same shape) tells it apart from an empty
  // value.
  TSampleRows SampleRows;
  std::vector<std::vector<bool>> SampleNulls;

  TTableStruct& TableStruct() const { return *tableStruct_; }
  TDataReader& DataReader() const { return *dataReader_; }

  // "Columns" (1-based positions joined by "|"), "SelectedColumnNames"
  // (joined by "|") and "MapColumns".
  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  // Fails naming the key and the text when a position is not a number.
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Reads the column names and the first rows of the source anew. A source
  // that names nothing yet (no table, no query) has no columns.
  void Refresh() override;
  // The model's line, then "Source:" + GetSourceName.
  void GetDescription(std::string& text) const override;

  // Readies the run: columns and samples afresh, the selection checked
  // against them (all columns when none is stored), the structure of the
  // selected columns and the run's statement.
  void PrepareConvert();
  // The row source of the run.
  virtual TDataReader& GetDataReader();
  // Narrows the run's reader to a key range, until ClearRunNarrowing.
  // Only the reader of the run is narrowed: previews, the session's
  // statement and a later PrepareConvert read the whole source. A source
  // that cannot be narrowed fails saying why.
  void NarrowRunReader(const TSourceKeyRange& range);
  void ClearRunNarrowing();

  int SelectedColumnCount() const { return static_cast<int>(SelectedColumns.Count()); }
  int OriginColumnCount() const { return static_cast<int>(OriginColumnNames.Count()); }
  // The names at the selected positions of OriginColumnNames.
  TStringList GetSelectedColumnNames() const;
  void SelectAllColumns();
  bool IsAllColumnsSelected() const;
  // The positions of the stored names in OriginColumnNames; fails naming
  // the names the source does not have.
  void RebuildSelectedColumns();
  void ClearSelectedColumns();
  void ClearSelectionUnlessMapped();
  bool IsColumnSelected(int position) const;
  // The place of a position in the selection, or -1.
  int SelectionIndexOf(int position) const;
  void AddSelectedColumn(int position, const std::string& name);
  // Position of a column name (an exact match first, then one that differs
  // only in ASCII letter case), or -1.
  int IndexOfOriginColumn(const std::string& name) const;

  // Fails with a message naming the columns of the stored selection that
  // the source no longer has; brings the positions in line with the names.
  virtual void ValidateSelectedColumns();
  virtual bool CanMatchByNames() const { return true; }

  // Whether the source is named at all (a table, a query).
  virtual bool HasSource() const = 0;
  virtual void GetSourceName(std::string& text) const = 0;
  virtual void GetItemName(std::string& text) const = 0;
  virtual void SetItemName(const std::string& name) = 0;

protected:
  // Derived classes make the structure and the reader in their constructors.
  void SetTableStruct(std::unique_ptr<TTableStruct> tableStruct);
  void SetDataReader(std::unique_ptr<TDataReader> reader);

  // Gives the reader the statement of the run.
  virtual void PrepareDataReader() = 0;
  // Gives the reader the statement that reads columns and samples.
  virtual void PrepareInfoReader() { PrepareDataReader(); }
  // Brings TableStruct in line with the selection.
  virtual void ApplySelectedColumns();
  virtual void BeforePrepareConvert() {}
  void UpdateTableStruct() { ApplySelectedColumns(); }

  TPartColumnDataReaderAdapter& ColumnAdapter() { return adapter_; }
  const std::optional<TSourceKeyRange>& RunKeyRange() const { return runKeyRange_; }

private:
  // The selection as positions in OriginColumnNames, found by the stored
  // names or taken from the stored positions; fails naming what the source
  // does not have.
  std::vector<int> CheckedSelection(bool byNames) const;

  std::unique_ptr<TTableStruct> tableStruct_;
  std::unique_ptr<TDataReader> dataReader_;
  TPartColumnDataReaderAdapter adapter_;
  std::optional<TSourceKeyRange> runKeyRange_;
};

}  // namespace larkspan

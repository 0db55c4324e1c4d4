/*
 * Implements the column handling shared by every source kind. The session stores the selection as
 * 1-based positions and as names. Refresh reads column names and sample rows through the reader
 * that the derived class prepares. PrepareConvert runs a run's steps in a fixed order and checks
 * the selection against the freshly read columns: by name when names are stored and
 * CanMatchByNames allows it, by position otherwise. GetDataReader returns either the full reader
 * or a column adapter over it, and the narrowing calls store a key range, then have the derived
 * PrepareDataReader rebuild the statement.
 */
#include "convert/options/USourceOptions.h"

#include <algorithm>
#include <stdexcept>

#include "convert/read/UDataReader.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {
namespace {

// Empty text gives no items; otherwise n bars give n+1 items, empty ones kept: "a||b" gives a, an
// empty item, and b.
TStringList SplitAtBar(const std::string& text) {
  TStringList items;
  if (text.empty()) return items;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    items.Add(text.substr(start, bar - start));
    start = bar + 1;
  }
  items.Add(text.substr(start));
  return items;
}

std::string QuotedList(const std::vector<std::string>& names) {
  std::string text;
  // Example: {a, b} gives "a", "b".
  for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text;
}

// Closes a reader however the reading ends.
class TReaderCloser {
 public:
  explicit TReaderCloser(TDataReader& reader) : reader_(reader) {}
  ~TReaderCloser() {
    try {
      reader_.Close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one to report
    }
  }
  TReaderCloser(const TReaderCloser&) = delete;
  TReaderCloser& operator=(const TReaderCloser&) = delete;

 private:
  TDataReader& reader_;
};

}  // namespace

TSourceOptions::TSourceOptions() = default;

TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::SetTableStruct(std::unique_ptr<TTableStruct> tableStruct) {
  tableStruct_ = std::move(tableStruct);
}

void TSourceOptions::SetDataReader(std::unique_ptr<TDataReader> reader) {
  dataReader_ = std::move(reader);
}

void TSourceOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  std::string positions;
  for (const std::string& position : SelectedColumns.Lines()) {
    long long value = 0;
    TryParseInteger(position, value);
    // Positions are held 0-based and stored 1-based, so a selection of 0 and 2 is written as
    // "1|3".
    positions += (positions.empty() ? "" : "|") + std::to_string(value + 1);
  }
  ini.WriteString(section, kColumnsKey, positions);
  ini.WriteString(section, kSelectedColumnNamesKey, SelectedColumnNames.Join("|"));
  ini.WriteBool(section, kMapColumnsKey, MapColumns);
}

void TSourceOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  SelectedColumns.Clear();
  const std::string positions = ini.ReadString(section, kColumnsKey, "");
  const TStringList entries = SplitAtBar(positions);
  for (const std::string& position : entries.Lines()) {
    long long value = 0;
    // Each entry must parse, after trimming, to a number from 1 to 1,000,000; "2" is kept as "1".
    // An empty key yields no entries and so cannot fail.
    if (!TryParseInteger(TrimBlanks(position), value) || value < 1 || value > 1'000'000) {
      throw std::runtime_error("Session key \"" + std::string(kColumnsKey) + "\" holds \"" +
                               positions + "\": \"" + position + "\" is not a column position");
    }
    SelectedColumns.Add(std::to_string(value - 1));
  }
  // Names are read independently of positions; this method does not check the two lists against
  // each other.
  SelectedColumnNames = SplitAtBar(ini.ReadString(section, kSelectedColumnNamesKey, ""));
  MapColumns = ini.ReadBool(section, kMapColumnsKey, false);
}

bool TSourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TSourceOptions*>(&other);
  return that && SelectedColumns == that->SelectedColumns &&
         SelectedColumnNames == that->SelectedColumnNames && MapColumns == that->MapColumns;
}

void TSourceOptions::Refresh() {
  OriginColumnNames.Clear();
  SampleRows.clear();
  SampleNulls.clear();
  // tableStruct_ must already be set by the derived constructor; it is cleared even when no source
  // is named.
  tableStruct_->Clear();
  if (!HasSource()) return;
  PrepareInfoReader();
  TDataReader& reader = *dataReader_;
  // The closer is created only after OpenFirst succeeds; from then on the reader is closed on
  // every exit, exceptions included.
  reader.OpenFirst(kSampleRowCount);
  TReaderCloser closer(reader);
  const std::int64_t recordCount = reader.GetRecordCount();
  const int columnCount = reader.GetColumnCount();
  std::string text;
  for (int column = 0; column < columnCount; ++column) {
    reader.GetColumnName(column, text);
    OriginColumnNames.Add(text);
  }
  // A failed count (-1) gives no samples.
  const std::int64_t rows =
      std::min<std::int64_t>(std::max<std::int64_t>(recordCount, 0), kSampleRowCount);
  // Example: a count of 3 reads three rows; a count of 50 reads kSampleRowCount, which is 10.
  for (std::int64_t row = 0; row < rows; ++row) {
    // Next is called only from the second row on, since the reader begins on the first row. The
    // HasNext check stops the loop early when fewer rows arrive than were counted.
    if (row > 0) reader.Next();
    if (!reader.HasNext()) break;
    std::vector<std::string>& values = SampleRows.emplace_back();
    std::vector<bool>& nulls = SampleNulls.emplace_back();
    for (int column = 0; column < columnCount; ++column) {
      reader.GetValue(column, text);
      values.push_back(text);
      nulls.push_back(reader.IsNull(column));
    }
  }
}

void TSourceOptions::GetDescription(std::string& text) const {
  TDataConvertModel::GetDescription(text);
  std::string name;
  GetSourceName(name);
  text += "\r\nSource:" + name;
}

void TSourceOptions::PrepareConvert() {
  // The order matters. Columns are reread before the selection is checked against them, the
  // selection is settled before the structure takes its names, and the structure is in place
  // before the run's statement is built.
  BeforePrepareConvert();
  Refresh();
  ValidateSelectedColumns();
  // An empty selection here means none was stored, since a failed check would already have thrown;
  // it then becomes every column.
  if (SelectedColumns.Empty()) SelectAllColumns();
  ApplySelectedColumns();
  PrepareDataReader();
}

TDataReader& TSourceOptions::GetDataReader() {
  // With every column selected the reader itself is returned. Otherwise positions are rebuilt from
  // the stored names, so they follow the current column order, and the adapter wraps the reader
  // with them.
  if (IsAllColumnsSelected()) return *dataReader_;
  RebuildSelectedColumns();
  return adapter_.NewReader(*dataReader_, SelectedColumns);
}

void TSourceOptions::NarrowRunReader(const TSourceKeyRange& range) {
  runKeyRange_ = range;
  // If preparing fails, the range is dropped again, so the options do not keep a narrowing that
  // the reader never received.
  try {
    PrepareDataReader();
  } catch (...) {
    runKeyRange_.reset();
    throw;
  }
}

void TSourceOptions::ClearRunNarrowing() {
  if (!runKeyRange_) return;
  runKeyRange_.reset();
  // With no source named there is no statement to rebuild; the range is cleared all the same.
  if (HasSource()) PrepareDataReader();
}

TStringList TSourceOptions::GetSelectedColumnNames() const {
  TStringList names;
  // Goes by stored positions, not names; a position that is out of range or does not parse makes
  // CheckedSelection throw.
  for (int position : CheckedSelection(false))
    names.Add(OriginColumnNames[static_cast<std::size_t>(position)]);
  return names;
}

void TSourceOptions::SelectAllColumns() {
  SelectedColumns.Clear();
  for (int i = 0; i < OriginColumnCount(); ++i) SelectedColumns.Add(std::to_string(i));
  SelectedColumnNames = OriginColumnNames;
}

bool TSourceOptions::IsAllColumnsSelected() const {
  // Stored names decide when present: the joined lists must match, so the same names in another
  // order do not count as all columns.
  if (CanMatchByNames() && !SelectedColumnNames.Empty()) {
    return TrimBlanks(SelectedColumnNames.Join("\r\n")) ==
           TrimBlanks(OriginColumnNames.Join("\r\n"));
  }
  // Every column once, in source order: a reordered or repeated selection
  // of as many columns is not all of them.
  if (SelectedColumnCount() != OriginColumnCount()) return false;
  for (int i = 0; i < SelectedColumnCount(); ++i) {
    long long position = -1;
    if (!TryParseInteger(SelectedColumns[static_cast<std::size_t>(i)], position) || position != i)
      return false;
  }
  return true;
}

void TSourceOptions::RebuildSelectedColumns() {
  // With no stored names, the positions are kept as they are and nothing is checked.
  if (SelectedColumnNames.Empty()) return;
  ValidateSelectedColumns();
}

void TSourceOptions::ValidateSelectedColumns() {
  // The check goes by name only when names are stored and the source allows matching by name;
  // otherwise it uses the stored positions.
  const std::vector<int> positions =
      CheckedSelection(CanMatchByNames() && !SelectedColumnNames.Empty());
  SelectedColumns.Clear();
  // Positions are rewritten from the check's result, so a named column found at a new place moves
  // its position with it.
  for (int position : positions) SelectedColumns.Add(std::to_string(position));
}

std::vector<int> TSourceOptions::CheckedSelection(bool byNames) const {
  std::vector<int> positions;
  std::vector<std::string> missing;
  if (byNames) {
    for (const std::string& name : SelectedColumnNames.Lines()) {
      const int position = IndexOfOriginColumn(name);
      if (position < 0) {
        missing.push_back(name);
      } else {
        positions.push_back(position);
      }
    }
  } else {
    for (const std::string& entry : SelectedColumns.Lines()) {
      long long position = -1;
      if (!TryParseInteger(TrimBlanks(entry), position) || position < 0 ||
          position >= OriginColumnCount()) {
        missing.push_back(entry);
      } else {
        positions.push_back(static_cast<int>(position));
      }
    }
  }
  // Every entry is examined before failing, so one message lists all the missing columns together.
  if (missing.empty()) return positions;
  std::string source;
  GetSourceName(source);
  if (byNames) {
    throw std::runtime_error("The source (" + source + ") does not have the selected column(s) " +
                             QuotedList(missing) + "; choose its columns again");
  }
  std::string numbers;
  for (const std::string& entry : missing) {
    long long position = 0;
    const bool number = TryParseInteger(TrimBlanks(entry), position);
    // Positions are reported 1-based and entries that do not parse are quoted: entries "5" and "x"
    // give 6, "x".
    numbers += (numbers.empty() ? "" : ", ") +
               (number ? std::to_string(position + 1) : "\"" + entry + "\"");
  }
  throw std::runtime_error(
      "The source (" + source + ") has " + std::to_string(OriginColumnCount()) +
      " column(s), not the selected column position(s) " + numbers + "; choose its columns again");
}

void TSourceOptions::ClearSelectedColumns() {
  SelectedColumns.Clear();
  SelectedColumnNames.Clear();
}

void TSourceOptions::ClearSelectionUnlessMapped() {
  if (!MapColumns) ClearSelectedColumns();
}

bool TSourceOptions::IsColumnSelected(int position) const {
  return SelectionIndexOf(position) >= 0;
}

int TSourceOptions::SelectionIndexOf(int position) const {
  // Matches on the position's decimal text, which is the form SelectedColumns stores.
  return SelectedColumns.IndexOf(std::to_string(position));
}

void TSourceOptions::AddSelectedColumn(int position, const std::string& name) {
  SelectedColumns.Add(std::to_string(position));
  SelectedColumnNames.Add(name);
}

int TSourceOptions::IndexOfOriginColumn(const std::string& name) const {
  const auto& names = OriginColumnNames.Lines();
  // The exact match is tried first, so that with columns ID and id the name id finds its own
  // column, not the first one that matches regardless of case.
  const auto exact = std::find(names.begin(), names.end(), name);
  if (exact != names.end()) return static_cast<int>(exact - names.begin());
  return OriginColumnNames.IndexOf(name);
}

// The structure takes the selected names, not OriginColumnNames, so it describes only the columns
// that are converted.
void TSourceOptions::ApplySelectedColumns() { tableStruct_->SetFieldNames(SelectedColumnNames); }

}  // namespace larkspan

/*
 * Checks a designed table before it is created and turns it into the TTableInfo description the
 * DDL builder uses. Checking stops at the first fault. The fault's message counts rows from 1, but
 * it stores the row 0-based with the grid column's name so the designer can focus the cell. Name
 * rules, key-less types and index support come from the target kind's TTableCreator. Names are
 * trimmed before they are compared or stored.
 */
#include "ui/createtable/UTableDesign.h"

#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "schema/UTableCreator.h"

namespace larkspan {
namespace {

std::string Trimmed(const std::string& text) { return std::string(TrimBlanks(text)); }

// Messages count rows from 1 while TDesignFault.Row stays 0-based, so row 0 reads as "1".
std::string RowText(std::size_t row) { return std::to_string(row + 1); }

// A primary key is refused on any type in the creator's NoKeyTypes lines, compared without regard
// to ASCII case.
bool IsNoKeyType(const TTableCreator& creator, const std::string& type) {
  for (const std::string& noKey : creator.NoKeyTypes().Lines())
    if (SameTextAscii(noKey, type)) return true;
  return false;
}

// The 0-based row of an earlier row with the same name, or -1. Both servers
// compare column and index names without regard to letter case.
template <typename Row>
int EarlierRowNamed(const std::vector<Row>& rows, std::size_t row) {
  // Each row is compared with every row before it, so a duplicate is reported at the later row:
  // names id, Name, ID give a fault at row 3 against row 1.
  const std::string name = Trimmed(rows[row].Name);
  for (std::size_t earlier = 0; earlier < row; ++earlier)
    if (SameTextAscii(Trimmed(rows[earlier].Name), name)) return static_cast<int>(earlier);
  return -1;
}

TDesignFault Fault(std::string message, TDesignPlace place, std::size_t row, const char* column) {
  return {std::move(message), place, static_cast<int>(row), column};
}

std::optional<TDesignFault> CheckColumn(const TTableDesign& design, const TTableCreator& creator,
                                        std::size_t row) {
  const TColumnDesign& column = design.Columns[row];
  const std::string name = Trimmed(column.Name);
  const std::string type = Trimmed(column.Type);
  const std::string n = RowText(row);
  constexpr TDesignPlace place = TDesignPlace::Columns;
  // Order within a row is empty name, the kind's name rule, empty type, key on a key-less type,
  // then duplicate name, so a row with several faults reports the first of these.
  if (name.empty()) return Fault("Please input Field Name, Row: " + n, place, row, kClmFieldName);
  // The creator returns an empty message for an acceptable name; otherwise the row number is
  // appended to its message.
  if (std::string message = creator.CheckFieldName(name); !message.empty())
    return Fault(message + " Row: " + n, place, row, kClmFieldName);
  if (type.empty()) return Fault("Please select Data Type, Row: " + n, place, row, kClmDataType);
  if (column.PrimaryKey && IsNoKeyType(creator, type))
    return Fault("can not set primary key to data type " + type, place, row, kClmPK);
  if (const int earlier = EarlierRowNamed(design.Columns, row); earlier >= 0)
    return Fault("Duplicate column name \"" + name + "\" at row " + RowText(static_cast<std::size_t>(earlier)) +
                     " and row " + n,
                 place, row, kClmFieldName);
  return std::nullopt;
}

std::optional<TDesignFault> CheckIndex(const TTableDesign& design, const TTableCreator& creator,
                                       std::size_t row) {
  const TIndexDesign& index = design.Indexes[row];
  const std::string name = Trimmed(index.Name);
  const std::string n = RowText(row);
  constexpr TDesignPlace place = TDesignPlace::Indexes;
  if (name.empty()) return Fault("Please input Index Name, Row: " + n, place, row, kClmIndexName);
  if (std::string message = creator.CheckIndexName(name); !message.empty())
    return Fault(message + " Row: " + n, place, row, kClmIndexName);
  // Only the presence of a column list is checked; the names in it are not matched against the
  // column rows here.
  if (Trimmed(index.Columns).empty()) return Fault("Please input Columns, Row: " + n, place, row, kClmColumns);
  if (const int earlier = EarlierRowNamed(design.Indexes, row); earlier >= 0)
    return Fault("Duplicate index name \"" + name + "\" at row " + RowText(static_cast<std::size_t>(earlier)) +
                     " and row " + n,
                 place, row, kClmIndexName);
  return std::nullopt;
}

}  // namespace

std::optional<TDesignFault> CheckTableDesign(const TTableDesign& design, const TTableCreator& creator) {
  const std::string table = Trimmed(design.TableName);
  // Row -1 and no grid column mark a fault in the table name box rather than in a grid.
  if (table.empty()) return TDesignFault{"Please input Table Name", TDesignPlace::TableName, -1, {}};
  if (std::string message = creator.CheckTableName(table); !message.empty())
    return TDesignFault{message, TDesignPlace::TableName, -1, {}};
  // An empty column grid is a fault with Row -1, since there is no row to point at.
  if (design.Columns.empty()) return TDesignFault{"No Field, Please add", TDesignPlace::Columns, -1, {}};
  for (std::size_t row = 0; row < design.Columns.size(); ++row)
    if (auto fault = CheckColumn(design, creator, row)) return fault;
  // For a kind without indexes the index rows are skipped whatever the grid holds; BuildTableInfo
  // learns the same through withIndexes.
  if (!creator.SupportsIndexes()) return std::nullopt;
  for (std::size_t row = 0; row < design.Indexes.size(); ++row)
    if (auto fault = CheckIndex(design, creator, row)) return fault;
  return std::nullopt;
}

// Every per-column list is keyed by the trimmed name, the same text that is added to Fields.
TTableInfo BuildTableInfo(const TTableDesign& design, bool withIndexes) {
  TTableInfo info;
  // The schema is copied as given, while the table name and all other texts are trimmed.
  info.Schema = design.Schema;
  info.TableName = Trimmed(design.TableName);
  for (const TColumnDesign& column : design.Columns) {
    const std::string name = Trimmed(column.Name);
    info.Fields.Add(name);
    info.FieldTypes.SetValue(name, Trimmed(column.Type));
    info.NotNulls.SetValue(name, BoolToFlagText(column.NotNull));
    info.PrimaryKeys.SetValue(name, BoolToFlagText(column.PrimaryKey));
    info.AutoIncrements.SetValue(name, BoolToFlagText(column.AutoIncrement));
    info.DefaultValues.SetValue(name, Trimmed(column.Default));
  }
  if (!withIndexes) return info;
  for (const TIndexDesign& index : design.Indexes) {
    const std::string name = Trimmed(index.Name);
    info.Indexes.SetValue(name, Trimmed(index.Columns));
    // Exact, case-sensitive match: "unique" or an empty type becomes NON_UNIQUE.
    info.IndexTypes.SetValue(name, index.Type == "UNIQUE" ? "UNIQUE" : "NON_UNIQUE");
  }
  return info;
}

}  // namespace larkspan

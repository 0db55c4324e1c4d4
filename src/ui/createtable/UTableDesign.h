#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/UTableInfo.h"

namespace larkspan {

class TTableCreator;

// The names of the designer's grid columns.
inline constexpr const char* kClmFieldName = "clmFieldName";
inline constexpr const char* kClmDataType = "clmDataType";
inline constexpr const char* kClmDefaultValue = "clmDefaultValue";
inline constexpr const char* kClmNotNull = "clmNotNull";
inline constexpr const char* kClmPK = "clmPK";
inline constexpr const char* kClmAutoInc = "clmAutoInc";
inline constexpr const char* kClmIndexName = "clmIndexName";
inline constexpr const char* kClmColumns = "clmColumns";
inline constexpr const char* kClmIndexType = "clmIndexType";

// The table as the designer's grids hold it, texts as typed.
struct TColumnDesign {
  std::string Name;
  std::string Type;
  std::string Default;
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
};

struct TIndexDesign {
  std::string Name;
  std::string Columns;
  std::string Type;
};

struct TTableDesign {
  std::string Schema;
  std::string TableName;
  std::vector<TColumnDesign> Columns;
  std::vector<TIndexDesign> Indexes;
};

// Where a design fault lies, so that the designer can put the focus there.
enum class TDesignPlace { TableName, Columns, Indexes };

struct TDesignFault {
  std::string Message;
  TDesignPlace Place = TDesignPlace::TableName;
  int Row = -1;            // 0-based grid row, -1 for the table name or an empty grid
  std::string GridColumn;  // the grid column's name
};

// The checks made before a table is created, in the order the user meets
// them: the table name, then each column row, then each index row. Index
// rows are only checked when the target kind has indexes.
std::optional<TDesignFault> CheckTableDesign(const TTableDesign& design, const TTableCreator& creator);

// The description the DDL builder creates the table from: names, types,
// defaults and index columns trimmed, flags as "-1"/"0", an index type
// other than "UNIQUE" as "NON_UNIQUE".
TTableInfo BuildTableInfo(const TTableDesign& design, bool withIndexes);

}  // namespace larkspan

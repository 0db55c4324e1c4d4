#include "platform/data/odbc/OdbcTypeMap.h"

#include <sql.h>
#include <sqlext.h>

namespace larkspan::data::odbc {
namespace {

// Bounded texts and binaries longer than this are read in parts.
constexpr long long kMaxBoundSize = 8000;

// varchar(max) and friends: some drivers report them as the bounded type
// with a size of 0 (or 2^30 and above) instead of the LONG code.
bool IsUnbounded(long long columnSize) { return columnSize <= 0 || columnSize >= (1LL << 30); }

}  // namespace

TFieldType OdbcFieldType(int sqlType, std::string_view typeName, long long columnSize) {
  using enum TFieldType;
  switch (sqlType) {
    case SQL_BIT: return ftBoolean;
    case SQL_TINYINT: return ftByte;  // SQL Server tinyint is 0..255
    case SQL_SMALLINT: return ftSmallint;
    case SQL_INTEGER: return ftInteger;
    case SQL_BIGINT: return ftLargeint;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return typeName.starts_with("money") || typeName.starts_with("smallmoney") ? ftCurrency
                                                                                 : ftFMTBcd;
    case SQL_REAL: return ftSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return ftFloat;
    case SQL_TYPE_DATE:
    case SQL_DATE: return ftDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case kSqlSsTime2: return ftTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      // datetime and smalldatetime are date-times; datetime2 keeps up to
      // seven fraction digits and is a timestamp.
      return typeName.starts_with("datetime2") ? ftTimeStamp : ftDateTime;
    case kSqlSsTimestampOffset: return ftTimeStampOffset;
    case SQL_GUID: return ftGuid;
    case SQL_CHAR: return ftFixedChar;
    case SQL_WCHAR: return ftFixedWideChar;
    case SQL_VARCHAR: return IsUnbounded(columnSize) ? ftMemo : ftString;
    case SQL_WVARCHAR: return IsUnbounded(columnSize) ? ftWideMemo : ftWideString;
    case SQL_LONGVARCHAR: return ftMemo;        // text, varchar(max)
    case SQL_WLONGVARCHAR:                      // ntext, nvarchar(max)
    case kSqlSsXml: return ftWideMemo;
    case SQL_BINARY: return ftBytes;
    case SQL_VARBINARY: return IsUnbounded(columnSize) ? ftBlob : ftVarBytes;
    case SQL_LONGVARBINARY: return ftBlob;      // image, varbinary(max)
    case kSqlSsVariant: return ftVariant;
    case kSqlSsUdt: return ftBlob;
    default: return ftUnknown;
  }
}

bool IsLargeOdbcColumn(int sqlType, long long columnSize) {
  switch (sqlType) {
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
    case kSqlSsXml:
    case kSqlSsUdt:
    case kSqlSsVariant: return true;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY: return IsUnbounded(columnSize) || columnSize > kMaxBoundSize;
    default: return false;
  }
}

}  // namespace larkspan::data::odbc

#include "platform/data/mysql/MysqlTypeMap.h"

#include <cstdint>

namespace larkspan::data {
namespace {

// The "binary" character set: BINARY, VARBINARY and BLOB columns carry it,
// CHAR, VARCHAR and TEXT columns carry a real one.
constexpr unsigned kBinaryCharset = 63;
// Column lengths are 32-bit; LONGTEXT / LONGBLOB report the largest value.
constexpr unsigned long kUnboundedLength = 0xFFFFFFFFul;

struct TTextTypes {
  TFieldType Fixed, Variable, Memo;
};

constexpr TTextTypes kWideTextTypes{TFieldType::ftFixedWideChar, TFieldType::ftWideString,
                                    TFieldType::ftWideMemo};
constexpr TTextTypes kNarrowTextTypes{TFieldType::ftFixedChar, TFieldType::ftString, TFieldType::ftMemo};

// Lengths of text columns are in bytes of the result's character set.
unsigned BytesPerChar(unsigned charsetNumber) {
  if (charsetNumber == kBinaryCharset) return 1;
  const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(charsetNumber);
  // Collations newer than the client library (MySQL 8's utf8mb4_0900_*) are
  // unknown to it; the connection's utf8mb4 is then the right guess.
  return charset != nullptr && charset->char_maxlen > 0 ? charset->char_maxlen : 4;
}

// The four BLOB / TEXT sizes arrive as one wire type told apart by length.
const char* LobTypeName(unsigned long units, bool binary) {
  if (units <= 0xFFul) return binary ? "tinyblob" : "tinytext";
  if (units <= 0xFFFFul) return binary ? "blob" : "text";
  if (units <= 0xFFFFFFul) return binary ? "mediumblob" : "mediumtext";
  return binary ? "longblob" : "longtext";
}

bool HasFormat(const MYSQL_FIELD& field, std::string_view format) {
  MARIADB_CONST_STRING attribute{};
  if (mariadb_field_attr(&attribute, &field, MARIADB_FIELD_ATTR_FORMAT_NAME) != 0) return false;
  return std::string_view(attribute.str != nullptr ? attribute.str : "", attribute.length) == format;
}

}  // namespace

TMysqlColumn DescribeMysqlColumn(const MYSQL_FIELD& field, bool useUnicode) {
  const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  const bool binary = field.charsetnr == kBinaryCharset;
  const TTextTypes& text = useUnicode ? kWideTextTypes : kNarrowTextTypes;
  const unsigned long length = field.length;
  const auto chars = [&] { return static_cast<int>(length / BytesPerChar(field.charsetnr)); };

  TMysqlColumn column;
  TColumnInfo& info = column.Info;
  info.Name.assign(field.name, field.name_length);
  info.Nullable = (field.flags & NOT_NULL_FLAG) == 0;
  const auto set = [&](TFieldType type, const char* typeName, TMysqlValueKind kind = TMysqlValueKind::Plain) {
    info.DataType = type;
    info.TypeName = typeName;
    column.Kind = kind;
  };

  switch (field.type) {
    // Integers: the smallest field type holding the column's range.
    case MYSQL_TYPE_TINY:
      set(isUnsigned ? TFieldType::ftByte : TFieldType::ftShortint, "tinyint");
      break;
    case MYSQL_TYPE_SHORT:
      set(isUnsigned ? TFieldType::ftWord : TFieldType::ftSmallint, "smallint");
      break;
    case MYSQL_TYPE_INT24:  // 24 bits fit a signed 32-bit integer either way
      set(TFieldType::ftInteger, "mediumint");
      break;
    case MYSQL_TYPE_LONG:
      set(isUnsigned ? TFieldType::ftLongWord : TFieldType::ftInteger, "int");
      break;
    case MYSQL_TYPE_LONGLONG:  // unsigned values above the signed range keep their exact text
      set(TFieldType::ftLargeint, "bigint");
      break;
    case MYSQL_TYPE_YEAR:
      set(TFieldType::ftSmallint, "year");
      break;
    case MYSQL_TYPE_BIT:  // length is the number of bits
      if (length == 1) {
        set(TFieldType::ftBoolean, "bit", TMysqlValueKind::Boolean);
      } else {
        set(TFieldType::ftLargeint, "bit", TMysqlValueKind::BitInteger);
      }
      info.Size = static_cast<int>(length);
      break;

    // Exact and approximate numbers. A decimal's length counts its digits
    // plus the point (when it has decimals) and the sign (when signed).
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      set(TFieldType::ftFMTBcd, "decimal");
      info.Scale = static_cast<int>(field.decimals);
      info.Precision = static_cast<int>(length) - (field.decimals > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
      break;
    case MYSQL_TYPE_FLOAT:
      set(TFieldType::ftSingle, "float");
      break;
    case MYSQL_TYPE_DOUBLE:
      set(TFieldType::ftFloat, "double");
      break;

    // Dates and times; Scale holds the fraction digits.
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      set(TFieldType::ftDate, "date", TMysqlValueKind::Date);
      break;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
      set(TFieldType::ftTime, "time", TMysqlValueKind::Time);
      info.Scale = static_cast<int>(field.decimals);
      break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
      set(TFieldType::ftDateTime, "datetime", TMysqlValueKind::DateTime);
      info.Scale = static_cast<int>(field.decimals);
      break;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
      set(TFieldType::ftDateTime, "timestamp", TMysqlValueKind::DateTime);
      info.Scale = static_cast<int>(field.decimals);
      break;

    // Texts and binaries. ENUM and SET arrive as CHAR marked by a flag.
    case MYSQL_TYPE_STRING:
      if ((field.flags & ENUM_FLAG) != 0) {
        set(text.Variable, "enum");
        info.Size = chars();
      } else if ((field.flags & SET_FLAG) != 0) {
        set(text.Variable, "set");
        info.Size = chars();
      } else if (binary) {
        set(TFieldType::ftBytes, "binary");
        info.Size = static_cast<int>(length);
      } else {
        set(text.Fixed, "char");
        info.Size = chars();
      }
      break;
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
      if (binary) {
        set(TFieldType::ftVarBytes, "varbinary");
        info.Size = static_cast<int>(length);
      } else {
        set(text.Variable, "varchar");
        info.Size = chars();
      }
      break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
      // MariaDB's JSON is a LONGTEXT that announces its format.
      if (!binary && HasFormat(field, "json")) {
        set(TFieldType::ftWideMemo, "json");
      } else if (binary) {
        set(TFieldType::ftBlob, LobTypeName(length, true));
        info.Size = length >= kUnboundedLength ? 0 : static_cast<int>(length);
      } else {
        set(text.Memo, LobTypeName(length / BytesPerChar(field.charsetnr), false));
        info.Size = length >= kUnboundedLength ? 0 : chars();
      }
      break;
    case MYSQL_TYPE_JSON:  // MySQL 5.7 / 8
      set(TFieldType::ftWideMemo, "json");
      break;
    case MYSQL_TYPE_ENUM:
      set(text.Variable, "enum");
      break;
    case MYSQL_TYPE_SET:
      set(text.Variable, "set");
      break;
    case MYSQL_TYPE_GEOMETRY:  // well-known binary with a leading SRID
      set(TFieldType::ftBlob, "geometry");
      break;
    case MYSQL_TYPE_NULL:  // the NULL literal: no type of its own, read as text
      set(text.Variable, "null");
      break;
    default:
      set(TFieldType::ftUnknown, "unknown");
      break;
  }
  return column;
}

}  // namespace larkspan::data

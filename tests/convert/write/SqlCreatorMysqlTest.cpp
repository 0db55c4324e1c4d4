// Values rendered into statement text, and the same values made ready for
// parameters, written into real MariaDB columns: what the server stores must
// be the value itself, byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/TestConnections.h"
#include "convert/write/SqlCreatorFixture.h"
#include "db/UDBHelper.h"
#include "platform/data/Query.h"

namespace larkspan {
namespace {

using namespace std::literals;
using test::TValue;

// One test column: its DDL, the date format given to the structure (empty for none) and an
// expression that reads the stored value back.
struct TColumn {
  std::string Name;
  std::string Ddl;
  std::string DateFormat;
  std::string ReadBack;  // a SQL expression that shows the stored value exactly
};

// The order here is the order of the table's fields, of each row's values in RowCases and of what
// Stored returns. id comes first and is the key that Stored looks up.
const std::vector<TColumn>& Columns() {
  // Texts and binaries are read back through HEX so that bytes compare exactly. DATE_FORMAT's %f
  // always prints six fraction digits, so 03:04:05.005 in datetime(3) reads back as
  // 03:04:05.005000.
  static const std::vector<TColumn> columns = {
      {"id", "int primary key", "", "CAST(id AS CHAR)"},
      {"txt", "varchar(200) character set utf8mb4", "", "HEX(txt)"},
      {"memo", "longtext character set utf8mb4", "", "HEX(memo)"},
      {"big", "bigint", "", "CAST(big AS CHAR)"},
      {"dec38", "decimal(38,10)", "", "CAST(dec38 AS CHAR)"},
      {"money", "decimal(19,4)", "", "CAST(money AS CHAR)"},
      {"dbl", "double", "", "CAST(dbl AS CHAR)"},
      {"flag", "bit(1)", "", "CAST(flag + 0 AS CHAR)"},
      {"d3", "datetime(3)", "auto detect", "DATE_FORMAT(d3, '%Y-%m-%d %H:%i:%s.%f')"},
      {"d6", "datetime(6)", "%Y-%m-%d %H:%i:%s.%f", "DATE_FORMAT(d6, '%Y-%m-%d %H:%i:%s.%f')"},
      {"dy", "date", "%m/%d/%y", "CAST(dy AS CHAR)"},
      {"bin", "binary(4)", "", "HEX(bin)"},
      {"blob", "longblob", "", "HEX(`blob`)"},
  };
  return columns;
}

// Two uppercase digits per byte, high nibble first: byte 0x1A gives "1A", which matches what the
// server's HEX returns.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex.append({digits[c >> 4], digits[c & 15]});
  return hex;
}

// The s suffix builds the std::string from the whole literal, including the embedded NUL; a plain
// C string would stop there. The text mixes quotes, backslash, CR LF, 0x1A, a backtick, a text
// shaped like a parameter name and multi-byte UTF-8.
const std::string kHostileText = "O'Brien\\x '& \0 \r\n \x1a \" ` :p_memo_0 😀 中文 é"s;

// Values follow the field order. Stored holds the expected read-back per column, and its first
// entry is the id used to fetch the row.
struct TRowCase {
  std::vector<TValue> Values;
  std::vector<std::optional<std::string>> Stored;  // nullopt: NULL
};

// Binary values arrive as hexadecimal text. This one wraps the hostile text's bytes between 00FF
// and FF00, and HEX returns the same digits.
const std::string kBlob = "00FF"s + Hex(kHostileText) + "FF00";

// Worked expectations: "-1.5e-7" in a double reads back as "-0.00000015"; with %y, "05/06/75" is
// stored as 1975 and "05/06/69" as 2069; seven fraction digits in datetime(6) are cut to 123456;
// an empty binary(4) value is padded to 00000000. An empty text stays empty, but an empty bit
// value in row 4 becomes NULL.
std::vector<TRowCase> RowCases() {
  const std::string& blob = kBlob;
  return {
      {{{"1"},
        {kHostileText},
        {"line1\r\nline2\\"},
        {"9223372036854775807"},
        {"9999999999999999999999999999.9999999999"},
        {"922337203685477.5807"},
        {"0.1"},
        {"True"},
        {"2014-06-01 03:04:05.005"},
        {"2014-06-01 03:04:05.1234567"},
        {"05/06/75"},
        {"00FF0041"},
        {blob}},
       {"1", Hex(kHostileText), Hex("line1\r\nline2\\"), "9223372036854775807",
        "9999999999999999999999999999.9999999999", "922337203685477.5807", "0.1", "1",
        "2014-06-01 03:04:05.005000", "2014-06-01 03:04:05.123456", "1975-05-06", "00FF0041",
        blob}},
      // Lows, and empty values that are no NULL.
      {{{"2"},
        {""},
        {""},
        {"-9223372036854775808"},
        {"-0.0000000001"},
        {"-922337203685477.5808"},
        {"-1.5e-7"},
        {"0"},
        {"9999-12-31 23:59:59.997"},
        {"2014-06-01 03:04:05.000001"},
        {"05/06/69"},
        {""},
        {""}},
       {"2", "", "", "-9223372036854775808", "-0.0000000001", "-922337203685477.5808",
        "-0.00000015", "0", "9999-12-31 23:59:59.997000", "2014-06-01 03:04:05.000001",
        "2069-05-06", "00000000", ""}},
      // NULL from the reader.
      {{{"3"},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true},
        {"", true}},
       {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      // The texts that stand for NULL, and the zero dates.
      {{{"4"},
        {"null"},
        {"(null)"},
        {"N/A"},
        {"(null)"},
        {"null"},
        {"nan"},
        {""},
        {"1900-01-01"},
        {"0000-00-00 00:00:00.0"},
        {"N/A"},
        {"null"},
        {"(null)"}},
       {"4", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
  };
}

// A fresh table and a structure filled from what the server says of it.
class TMysqlTarget {
 public:
  // The table is dropped and created anew, then an empty result (WHERE 1=0) supplies each field's
  // name, data type and server type name. The result is that the structure describes the table as
  // the server reports it. The creator is not prepared here, which lets the literal test bind a
  // connection before it calls Prepare.
  TMysqlTarget(data::TConnection& connection, const std::string& table) : connection_(connection) {
    test::RegisterKindClasses();
    std::string ddl = "CREATE TABLE " + table + " (";
    for (const TColumn& column : Columns()) ddl += "`" + column.Name + "` " + column.Ddl + ",";
    // Overwrites the trailing comma left by the loop; this needs Columns to be non-empty.
    ddl.back() = ')';
    connection.ExecSQL("DROP TABLE IF EXISTS " + table);
    connection.ExecSQL(ddl + " ENGINE=InnoDB");
    Structure.SetDBType("Mysql");
    Structure.TableName = table;
    data::TQuery query(connection);
    query.SetSQL("SELECT * FROM " + table + " WHERE 1=0");
    query.Open();
    TStringList names;
    for (std::size_t i = 0; i < query.FieldCount(); ++i) {
      const data::TField& field = query.Field(i);
      names.Add(field.Name());
      Structure.SetFieldDataType(field.Name(), field.DataType());
      Structure.FieldDBTypes.SetValue(field.Name(), field.TypeName());
    }
    query.Close();
    for (const TColumn& column : Columns())
      if (!column.DateFormat.empty())
        Structure.DateFormats.SetValue(column.Name, column.DateFormat);
    Structure.SetFieldNames(names);
    Creator.SetTableStruct(&Structure);
  }

  std::vector<std::optional<std::string>> Stored(const std::string& id) {
    std::string select = "SELECT ";
    for (const TColumn& column : Columns()) select += column.ReadBack + ",";
    // Same trick: the last comma becomes the blank before FROM.
    select.back() = ' ';
    data::TQuery query(connection_);
    query.SetSQL(select + "FROM " + Structure.TableName + " WHERE id = " + id);
    query.Open();
    std::vector<std::optional<std::string>> stored;
    // A missing row yields an empty vector, which then fails the comparison with the expected
    // values.
    if (query.Eof()) return stored;
    for (std::size_t i = 0; i < query.FieldCount(); ++i) {
      const data::TField& field = query.Field(i);
      // A SQL NULL maps to nullopt, so NULL and an empty string compare as different.
      stored.push_back(field.IsNull() ? std::nullopt
                                      : std::optional<std::string>(field.AsString()));
    }
    return stored;
  }

  TTableStruct Structure;
  TSqlCreator Creator;

 private:
  data::TConnection& connection_;
};

// Each value is quoted and NULL is shown bare, so that failure output shows empty values and NULLs
// apart.
std::string Show(const std::vector<std::optional<std::string>>& values) {
  std::string text;
  for (const auto& value : values) text += (value ? "'" + *value + "'" : "NULL") + " ";
  return text;
}

// All rows in one multi-row insert of literals, under each way of escaping.
TEST(SqlCreatorMysql, RenderedRowsLandByteForByte) {
  // BindHelper decides whether the creator's helper gets the live connection. SqlMode, when set,
  // is appended to the session's sql_mode for that pass.
  struct TMode {
    std::string Name;
    bool BindHelper;
    std::string SqlMode;
  };
  const TMode modes[] = {
      {"client library escaping", true, ""},
      {"client library escaping, NO_BACKSLASH_ESCAPES", true, "NO_BACKSLASH_ESCAPES"},
      {"escaping without a connection", false, ""},
  };
  auto connection = test::OpenMysql();
  for (const TMode& mode : modes) {
    SCOPED_TRACE(mode.Name);
    // Under NO_BACKSLASH_ESCAPES a backslash is an ordinary character in string literals, so the
    // rendered literals must still land byte for byte under the changed mode.
    if (!mode.SqlMode.empty())
      connection->ExecSQL("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, '," + mode.SqlMode +
                          "')");
    // Each mode recreates the table, so ids 1 to 4 never clash with the previous pass.
    TMysqlTarget target(*connection, "render_literals");
    if (mode.BindHelper) target.Creator.Helper().SetConnection(connection.get());
    target.Creator.Prepare();
    // One head followed by every rendered row, joined by commas, forms a single multi-row insert.
    std::string statement = target.Creator.GetInsertHead();
    TSqlTemplate row = target.Creator.MakeTemplate(target.Creator.GetInsertValuesRow());
    const std::vector<TRowCase> cases = RowCases();
    for (const TRowCase& c : cases) {
      // Reset clears the previous row's values, so every place has to be filled again for this
      // row.
      row.Reset();
      for (std::size_t i = 0; i < c.Values.size(); ++i)
        target.Creator.RenderValue(row, i, c.Values[i].Text, c.Values[i].IsNull);
      // Comparing addresses detects the first row, which gets no leading comma.
      if (&c != &cases.front()) statement += ",";
      row.AppendTo(statement);
    }
    connection->ExecSQL(statement);
    for (const TRowCase& c : cases) {
      // The id is the first expected value and is never nullopt in RowCases, so dereferencing it
      // is valid.
      const auto stored = target.Stored(*c.Stored.front());
      EXPECT_EQ(stored, c.Stored) << Show(stored);
    }
    if (!mode.SqlMode.empty())
      connection->ExecSQL(
          "SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')");
  }
}

// One prepared insert per row with the values bound as parameters.
TEST(SqlCreatorMysql, BoundRowsLandByteForByte) {
  auto connection = test::OpenMysql();
  TMysqlTarget target(*connection, "render_parameters");
  // Append makes GetWriteSql return the plain insert statement.
  target.Structure.LoadType = "Append";
  data::TQuery insert(*connection);
  insert.SetSQL(target.Creator.GetWriteSql());
  // The statement is prepared once and executed again for each row with new parameter values.
  insert.Prepare();
  for (const TRowCase& c : RowCases()) {
    for (std::size_t i = 0; i < c.Values.size(); ++i) {
      // ParamName(i) is the placeholder of field i, the same name that appears in the write
      // statement.
      data::TParam& param = insert.ParamByName(target.Creator.ParamName(i));
      const TBindValue& value =
          target.Creator.GetBindValue(i, c.Values[i].Text, c.Values[i].IsNull);
      // Only Null, Boolean and Bytes need typed setters. Every other kind goes in as a string, and
      // the statement's value expression, such as str_to_date, converts it on the server.
      switch (value.Kind) {
        case TBindValue::TKind::Null:
          param.Clear();
          break;
        case TBindValue::TKind::Boolean:
          param.SetBoolean(value.Boolean);
          break;
        case TBindValue::TKind::Bytes:
          param.SetBytes(value.Text);
          break;
        default:
          param.SetString(value.Text);
          break;
      }
    }
    insert.Execute();
    const auto stored = target.Stored(*c.Stored.front());
    EXPECT_EQ(stored, c.Stored) << Show(stored);
  }
}

}  // namespace
}  // namespace larkspan

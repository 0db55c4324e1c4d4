/*
 * Connects to a database server through ODBC and answers metadata requests.
 * BuildOdbcConnectionString turns the settings into a connection string, with a separate form for
 * the FreeTDS driver. OdbcConnection opens the connection handle with that string, creates
 * statements that share the handle and server description, and tracks whether a transaction has
 * turned autocommit off. Tables and columns come from parameterized INFORMATION_SCHEMA queries.
 * Keys and indexes come from the ODBC catalog functions, reshaped into the columns each metadata
 * kind returns.
 */
#include "platform/data/odbc/OdbcDriver.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/Utf8.h"
#include "platform/data/odbc/OdbcHandles.h"
#include "platform/data/odbc/OdbcResult.h"
#include "platform/data/odbc/OdbcStatement.h"

namespace larkspan::data::odbc {
namespace {

// Used when the settings give no port; at this port a server named with an instance sends none.
constexpr int kDefaultPort = 1433;

// A connection-string value in braces, so ';' and '=' in a password cannot
// change the string's meaning ('}' doubled, as ODBC drivers read it).
std::string Braced(const std::string& value) { return "{" + Replaced(value, "}", "}}") + "}"; }

// A case-insensitive substring match: any driver name containing either word counts.
bool IsFreeTds(const std::string& driver) {
  const std::string name = AsciiLower(driver);
  return name.find("freetds") != std::string::npos || name.find("tdsodbc") != std::string::npos;
}

// The port the connection names, or 0 for none. A server named with an
// instance ("host\SQLEXPRESS") on the default port goes without one: the
// driver then asks the host's instance directory for the instance's port.
int PortToSend(const TConnectionSettings& settings) {
  // Example: "host\inst" with Port 0 sends no port, and with Port 1500 sends 1500; "host" with
  // Port 0 sends 1433.
  const int port = settings.Port > 0 ? settings.Port : kDefaultPort;
  const bool namesInstance = settings.Server.find('\\') != std::string::npos;
  return namesInstance && port == kDefaultPort ? 0 : port;
}

OdbcServer ServerOf(const TConnectionSettings& settings) {
  const int port = PortToSend(settings);
  const std::string name =
      port > 0 ? settings.Server + ":" + std::to_string(port) : settings.Server;
  return {name, settings.ReadTimeout};
}

class OdbcConnection : public TDriverConnection {
public:
  ~OdbcConnection() override {
    try {
      Close();
    } catch (const EDatabaseError&) {
      // Freeing: there is no one left to tell.
    }
  }

  void Open(const TConnectionSettings& settings) override {
    // Reopening first closes any previous connection; if that close fails, Open throws before
    // connecting anew.
    Close();
    OdbcHandle dbc(SQL_HANDLE_DBC, SQL_HANDLE_ENV, OdbcEnvironment());
    // A fifteen-second login timeout bounds how long an unreachable server can block Open.
    SQLSetConnectAttr(dbc.Get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    const std::string connectionString = BuildOdbcConnectionString(settings);
    // The completed connection string the driver writes back is not used; the buffer only
    // satisfies the call.
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(
        dbc.Get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
        static_cast<SQLSMALLINT>(connectionString.size()), out, sizeof out, &outLength,
        SQL_DRIVER_NOPROMPT);
    if (!OdbcSucceeded(rc)) ThrowOdbcError(SQL_HANDLE_DBC, dbc.Get(), "SQLDriverConnect");
    // Only a successful connect moves the handle into dbc_, so a failed Open leaves the connection
    // closed.
    dbc_ = std::move(dbc);
    server_ = ServerOf(settings);
    connected_ = true;
  }

  // A driver may refuse to disconnect while a transaction is open; the
  // transaction is then rolled back first, never committed.
  void Close() override {
    if (!dbc_) return;
    // The handle is moved out and the flags cleared before disconnecting, so even a failing Close
    // leaves the object closed, and a second Close returns at once.
    const OdbcHandle dbc = std::move(dbc_);
    const bool connected = std::exchange(connected_, false);
    const bool inTransaction = std::exchange(inTransaction_, false);
    if (!connected) return;
    SQLRETURN rc = SQLDisconnect(dbc.Get());
    // Example: a disconnect refused while a transaction is open leads to a rollback and one more
    // attempt; without a transaction, the first failure is thrown.
    if (!OdbcSucceeded(rc) && inTransaction) {
      SQLEndTran(SQL_HANDLE_DBC, dbc.Get(), SQL_ROLLBACK);
      rc = SQLDisconnect(dbc.Get());
    }
    if (!OdbcSucceeded(rc)) ThrowOdbcError(SQL_HANDLE_DBC, dbc.Get(), "SQLDisconnect");
  }

  bool Connected() const override { return connected_; }

  std::string ServerVersion() override {
    RequireOpen();
    SQLCHAR version[256] = {0};
    SQLSMALLINT length = 0;
    CheckOdbc(SQLGetInfo(dbc_.Get(), SQL_DBMS_VER, version, sizeof version, &length),
              SQL_HANDLE_DBC, dbc_.Get(), "SQLGetInfo");
    // The buffer starts zeroed, so a driver that writes nothing yields an empty string.
    return reinterpret_cast<char*>(version);
  }

  std::unique_ptr<TDriverStatement> NewStatement() override {
    RequireOpen();
    return std::make_unique<OdbcStatement>(dbc_.Get(), server_);
  }

  void StartTransaction() override {
    RequireOpen();
    CheckOdbc(SQLSetConnectAttr(dbc_.Get(), SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, dbc_.Get(), "StartTransaction");
    // Tells Close to roll back if a disconnect is refused.
    inTransaction_ = true;
  }

  void Commit() override { EndTransaction(SQL_COMMIT); }
  void Rollback() override { EndTransaction(SQL_ROLLBACK); }

  void AppendEscaped(std::string& out, std::string_view text) override {
    // T-SQL literals know one escape: the doubled quote.
    AppendReplaced(out, text, "'", "''");
  }

  TMetaTable GetMetaData(const std::string& kind, const TMetaRestrictions& restrictions) override;

private:
  void RequireOpen() const {
    if (!connected_) throw EDatabaseError("The connection is not open");
  }

  // Autocommit goes back on only once the transaction has ended: under ODBC
  // switching it on commits an open transaction. When the end fails, the
  // transaction stays as the server has it, for the caller to close.
  void EndTransaction(SQLSMALLINT completion) {
    RequireOpen();
    const char* what = completion == SQL_COMMIT ? "Commit" : "Rollback";
    // If ending the transaction throws, inTransaction_ and autocommit stay as they were, matching
    // the transaction the server still has.
    CheckOdbcStrict(SQLEndTran(SQL_HANDLE_DBC, dbc_.Get(), completion), SQL_HANDLE_DBC,
                    dbc_.Get(), what);
    inTransaction_ = false;
    CheckOdbc(SQLSetConnectAttr(dbc_.Get(), SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
              SQL_HANDLE_DBC, dbc_.Get(), what);
  }

  // Runs a catalog statement with text parameters and collects its rows.
  TMetaTable Query(const std::string& sql, const std::vector<std::string>& args) {
    OdbcStatement statement(dbc_.Get(), server_);
    // Each argument is sent as a string parameter, bound to the ? markers in order.
    std::vector<TParamValue> params(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      params[i].Kind = TParamValue::TKind::String;
      params[i].Text = args[i];
    }
    statement.Execute(sql, params);
    TMetaTable table;
    TDriverResult* result = statement.Result();
    while (!result && statement.NextResult()) result = statement.Result();
    if (!result) return table;
    for (const auto& column : result->Columns()) table.ColumnNames.push_back(column.Name);
    while (result->Fetch()) {
      auto& row = table.Rows.emplace_back();
      for (std::size_t i = 0; i < table.ColumnNames.size(); ++i) {
        // NULL becomes an empty string in the table.
        row.emplace_back(result->IsNull(i) ? std::string_view() : result->Text(i));
      }
    }
    statement.CloseCursor();
    return table;
  }

  static SQLCHAR* Arg(const std::string& text) {
    // An empty restriction is passed as a null pointer, which ODBC catalog functions take as no
    // restriction on that name.
    return text.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
  }

  // Runs an ODBC catalog function on a fresh statement and collects its rows.
  template <typename Call>
  TMetaTable Catalog(Call&& call) {
    const OdbcHandle stmt = NewOdbcStatementHandle(dbc_.Get(), server_);
    const SQLRETURN rc = call(stmt.Get());
    // SQL_NO_DATA is taken as an answer with no rows; any other return code is checked.
    if (rc != SQL_NO_DATA) CheckOdbc(rc, SQL_HANDLE_STMT, stmt.Get(), "catalog function", &server_);
    OdbcResult result(stmt.Get(), 1, &server_);
    TMetaTable table;
    for (const auto& column : result.Columns()) table.ColumnNames.push_back(column.Name);
    while (result.Fetch()) {
      auto& row = table.Rows.emplace_back();
      for (std::size_t i = 0; i < table.ColumnNames.size(); ++i) {
        row.emplace_back(result.IsNull(i) ? std::string_view() : result.Text(i));
      }
    }
    return table;
  }

  // Columns: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME.
  TMetaTable PrimaryKeyColumns(const TMetaRestrictions& restrictions) {
    return Catalog([&](SQLHSTMT stmt) {
      // No catalog is passed, whatever restrictions.Catalog holds.
      return SQLPrimaryKeys(stmt, nullptr, 0, Arg(restrictions.Schema),
                            static_cast<SQLSMALLINT>(restrictions.Schema.size()),
                            Arg(restrictions.Table), static_cast<SQLSMALLINT>(restrictions.Table.size()));
    });
  }

  std::string PrimaryKeyName(const TMetaRestrictions& restrictions) {
    const TMetaTable keys = PrimaryKeyColumns(restrictions);
    // The sixth column, PK_NAME, holds the key's name; a table without a primary key, or a short
    // row, gives an empty name.
    return keys.Rows.empty() || keys.Rows[0].size() < 6 ? std::string() : keys.Rows[0][5];
  }

  OdbcHandle dbc_;
  OdbcServer server_;
  bool connected_ = false;
  bool inTransaction_ = false;
};

TMetaTable OdbcConnection::GetMetaData(const std::string& kind,
                                       const TMetaRestrictions& restrictions) {
  RequireOpen();
  if (kind == "Tables") {
    // WHERE 1=1 lets every optional filter append with AND.
    std::string sql =
        "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, "
        "CASE TABLE_TYPE WHEN 'BASE TABLE' THEN 'TABLE' ELSE TABLE_TYPE END AS TABLE_TYPE "
        "FROM INFORMATION_SCHEMA.TABLES WHERE 1=1";
    std::vector<std::string> args;
    if (!restrictions.Catalog.empty()) {
      sql += " AND TABLE_CATALOG = ?";
      args.push_back(restrictions.Catalog);
    }
    if (!restrictions.Schema.empty()) {
      sql += " AND TABLE_SCHEMA = ?";
      args.push_back(restrictions.Schema);
    }
    if (!restrictions.TableType.empty()) {
      const std::string type = AsciiLower(restrictions.TableType);
      // Example: a TableType of "View" in any case selects views; any other value selects base
      // tables.
      sql += type == "view" ? " AND TABLE_TYPE = 'VIEW'" : " AND TABLE_TYPE = 'BASE TABLE'";
    }
    if (!restrictions.Table.empty()) {
      sql += " AND TABLE_NAME = ?";
      args.push_back(restrictions.Table);
    }
    sql += " ORDER BY TABLE_SCHEMA, TABLE_NAME";
    return Query(sql, args);
  }
  if (kind == "Columns") {
    // Unlike Tables, both restrictions are always bound, so empty ones are compared as empty names
    // rather than left out.
    return Query(
        "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, "
        "CHARACTER_MAXIMUM_LENGTH AS DATA_LENGTH, NUMERIC_PRECISION AS DATA_PRECISION, "
        "NUMERIC_SCALE AS DATA_SCALE, "
        "CASE IS_NULLABLE WHEN 'YES' THEN 1 ELSE 0 END AS NULLABLE, "
        "COLUMN_DEFAULT AS DEFAULT_VALUE "
        "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? "
        "ORDER BY ORDINAL_POSITION",
        {restrictions.Schema, restrictions.Table});
  }
  if (kind == "PrimaryKeys") {
    TMetaTable keys = PrimaryKeyColumns(restrictions);
    TMetaTable table;
    table.ColumnNames = {"COLUMN_NAME", "KEY_SEQ"};
    for (auto& row : keys.Rows) {
      // Keeps COLUMN_NAME and KEY_SEQ, the fourth and fifth columns.
      if (row.size() >= 5) table.Rows.push_back({std::move(row[3]), std::move(row[4])});
    }
    std::stable_sort(table.Rows.begin(), table.Rows.end(), [](const auto& a, const auto& b) {
      // Sorted numerically by key position, so 10 follows 9 rather than 1; the stable sort keeps
      // equal positions in order.
      return std::atoi(a[1].c_str()) < std::atoi(b[1].c_str());
    });
    return table;
  }
  if (kind == "Indexes" || kind == "IndexColumns") {
    // The ODBC catalog functions answer on every server version; the driver
    // passes the names as arguments, not as SQL text.
    const std::string primaryKey = PrimaryKeyName(restrictions);
    TMetaTable statistics = Catalog([&](SQLHSTMT stmt) {
      return SQLStatistics(stmt, nullptr, 0, Arg(restrictions.Schema),
                           static_cast<SQLSMALLINT>(restrictions.Schema.size()),
                           Arg(restrictions.Table), static_cast<SQLSMALLINT>(restrictions.Table.size()),
                           SQL_INDEX_ALL, SQL_QUICK);
    });
    // Columns: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, NON_UNIQUE, INDEX_QUALIFIER,
    // INDEX_NAME, TYPE, ORDINAL_POSITION, COLUMN_NAME, ...
    TMetaTable table;
    const bool columns = kind == "IndexColumns";
    table.ColumnNames = columns ? std::vector<std::string>{"INDEX_NAME", "COLUMN_NAME"}
                                : std::vector<std::string>{"INDEX_NAME", "UNIQUE"};
    struct Entry {
      std::string index, column, unique;
      int ordinal;
    };
    std::vector<Entry> entries;
    for (const auto& row : statistics.Rows) {
      // Rows whose TYPE is "0" describe the table itself rather than an index and carry no index
      // name; they are dropped, along with the primary key's index.
      if (row.size() < 9 || row[6] == "0" || row[5].empty() || row[5] == primaryKey) continue;
      // NON_UNIQUE "0" becomes UNIQUE "1"; the ordinal orders each index's columns.
      entries.push_back({row[5], row[8], row[3] == "0" ? "1" : "0", std::atoi(row[7].c_str())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      // Sorting by name and then position groups each index's columns in key order.
      return a.index != b.index ? a.index < b.index : a.ordinal < b.ordinal;
    });
    for (const auto& entry : entries) {
      if (columns) {
        table.Rows.push_back({entry.index, entry.column});
      } else if (table.Rows.empty() || table.Rows.back()[0] != entry.index) {
        table.Rows.push_back({entry.index, entry.unique});
      }
    }
    return table;
  }
  throw EDatabaseError("Unknown metadata kind: " + kind);
}

}  // namespace

std::string BuildOdbcConnectionString(const TConnectionSettings& settings) {
  std::string driver = settings.Option("Driver");
  // With no Driver option, FreeTDS is assumed.
  if (driver.empty()) driver = "FreeTDS";
  if (IsFreeTds(driver)) {
    // FreeTDS ends a braced value at the first '}' (it knows no doubling), so
    // such a value would change what the rest of the string says.
    const std::pair<const char*, const std::string*> values[] = {
        {"server name", &settings.Server}, {"database name", &settings.Database},
        {"user name", &settings.Username}, {"password", &settings.Password}};
    for (const auto& [what, value] : values) {
      if (value->find('}') != std::string::npos) {
        // Example: a password containing '}' is refused under FreeTDS, while other drivers get it
        // with the brace doubled.
        throw EDatabaseError(std::string("The ") + what + " cannot contain '}' with the FreeTDS driver");
      }
    }
  }
  // Integrated authentication sends no user name or password.
  const bool integrated = settings.Option("Authentication") == "auWindows";
  const int port = PortToSend(settings);
  std::string text = "DRIVER=" + Braced(driver) + ";";
  if (IsFreeTds(driver)) {
    text += "SERVER=" + Braced(settings.Server) + ";";
    if (port > 0) text += "PORT=" + std::to_string(port) + ";";
    text += "TDS_Version=7.4;ClientCharset=UTF-8;";
  } else {
    const std::string server =
        port > 0 ? settings.Server + "," + std::to_string(port) : settings.Server;
    text += "SERVER=" + Braced(server) + ";";
  }
  // An empty database is left out, leaving the choice to the driver and server.
  if (!settings.Database.empty()) text += "DATABASE=" + Braced(settings.Database) + ";";
  if (integrated) {
    text += "Trusted_Connection=Yes;";
  } else {
    text += "UID=" + Braced(settings.Username) + ";PWD=" + Braced(settings.Password) + ";";
  }
  return text;
}

std::unique_ptr<TDriverConnection> NewOdbcDriverConnection() {
  return std::make_unique<OdbcConnection>();
}

}  // namespace larkspan::data::odbc

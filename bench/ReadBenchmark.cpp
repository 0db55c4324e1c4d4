// Reads a long table through the data-access layer from both test servers
// and prints rows per second: the figure the row loop's read side is held
// to; then the same through the source reader, whose canonical value texts
// (dates to their precision, binaries as hex) should cost little on top.
// Usage: read_benchmark [rows] (default 200000).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlReader.h"
#include "convert/mysql/UMysqlReader.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/mssql/UMsSqlDBClassInit.h"
#include "db/mysql/UMysqlDBClassInit.h"
#include "platform/data/Query.h"

namespace {

using larkspan::data::TConnection;
using larkspan::data::TQuery;

// Reads every row and touches every value as text, as a reader does.
void TimeRead(const char* what, TConnection& connection, const std::string& sql, long expected) {
  TQuery query(connection);
  query.SetFetchRows(1000);
  query.SetSQL(sql);
  const auto start = std::chrono::steady_clock::now();
  query.Open();
  long rows = 0;
  std::size_t bytes = 0;
  for (; !query.Eof(); query.Next()) {
    for (std::size_t i = 0; i < query.FieldCount(); ++i) bytes += query.Field(i).AsText().size();
    ++rows;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-28s %8ld rows in %6.2f s = %9.0f rows/s (%zu value bytes)%s\n", what, rows, seconds,
              rows / seconds, bytes, rows == expected ? "" : "  ROW COUNT WRONG");
}

// Reads every row through a reader into reused strings, as the row loop does.
void TimeReader(const char* what, larkspan::TUniDBReader& reader, TConnection& connection,
                const std::string& sql, long expected) {
  reader.SetConnection(&connection);
  reader.SetFetchRows(1000);
  reader.SourceKind = "Query";
  reader.SQL = sql;
  const auto start = std::chrono::steady_clock::now();
  reader.Open();
  std::vector<std::string> values(static_cast<std::size_t>(reader.GetColumnCount()));
  long rows = 0;
  std::size_t bytes = 0;
  for (; reader.HasNext(); reader.Next()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      reader.GetValue(static_cast<int>(i), values[i]);
      bytes += values[i].size();
    }
    ++rows;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-28s %8ld rows in %6.2f s = %9.0f rows/s (%zu value bytes)%s\n", what, rows, seconds,
              rows / seconds, bytes, rows == expected ? "" : "  ROW COUNT WRONG");
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 200000;
  const std::string n = std::to_string(rows);
  larkspan::RegisterMsSqlDBClasses();
  larkspan::RegisterMysqlDBClasses();
  larkspan::TConvertGlobalStore::SetReadDateTimeAsText(true);
  try {
    auto mssql = larkspan::test::OpenMsSqlTestDatabase();
    mssql->ExecSQL("if object_id('bench_read') is not null drop table bench_read");
    mssql->ExecSQL("create table bench_read (id int primary key, name nvarchar(50), created datetime, amount decimal(18,2))");
    mssql->ExecSQL("with n(i) as (select 1 union all select i + 1 from n where i < " + n +
                   ") insert into bench_read select i, N'name ' + cast(i as nvarchar(10)), "
                   "dateadd(second, i, '2020-01-01'), cast(i as decimal(18,2)) / 100 from n "
                   "option (maxrecursion 0)");
    TimeRead("SQL Server (ODBC, FreeTDS)", *mssql, "select id, name, created, amount from bench_read", rows);
    larkspan::TMsSqlReader mssqlReader;
    TimeReader("SQL Server, reader", mssqlReader, *mssql, "select id, name, created, amount from bench_read", rows);

    auto mysql = larkspan::test::OpenMysql();
    mysql->ExecSQL("drop table if exists bench_read");
    mysql->ExecSQL("create table bench_read (id int primary key, name varchar(50), created datetime, amount decimal(18,2))");
    mysql->ExecSQL("insert into bench_read select seq, concat('name ', seq), "
                   "'2020-01-01' + interval seq second, seq / 100 from seq_1_to_" + n);
    TimeRead("MySQL (Connector/C)", *mysql, "select id, name, created, amount from bench_read", rows);
    larkspan::TMysqlReader mysqlReader;
    TimeReader("MySQL, reader", mysqlReader, *mysql, "select id, name, created, amount from bench_read", rows);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "read_benchmark: %s\n", e.what());
    return 1;
  }
  return 0;
}

/*
 * Holds each provider's row of server-specific SQL and error texts, plus the helpers the contract
 * tests share. Tests read their provider through GetParam(), open connections with its open
 * function, and build statements from its fields.
 */
#include "DataContract.h"

namespace larkspan::data::contract {

const std::vector<TProvider>& Providers() {
  // Built once on the first call and shared by every test after it.
  static const std::vector<TProvider> providers = {
      {
          "SqlServer",
          [] { return test::OpenMsSqlTestDatabase(); },
          [](const std::string& table) {
            // The table is dropped only when object_id finds it, so a missing table is not an
            // error.
            return "if object_id('" + table + "') is not null drop table " + table;
          },
          "",
          "nvarchar(100)",
          "nvarchar(max)",
          "float",
          "bit",
          "varbinary(20)",
          "varbinary(max)",
          "\nGO\n",
          "Invalid object name",
          "Login failed for user",
          [](int row) {
            // id - row is zero only at id == row, so with row 5 the query fails at the fifth id.
            return "select id, 1 / (id - " + std::to_string(row) +
                   ") as q from mid_error order by id";
          },
          "Divide by zero",
      },
      {
          "MySQL",
          [] { return test::OpenMysql(); },
          [](const std::string& table) { return "drop table if exists " + table; },
          " engine=InnoDB",
          "varchar(100)",
          "longtext",
          "double",
          "bit(1)",
          "varbinary(20)",
          "longblob",
          ";\n",
          "doesn't exist",
          "Access denied for user",
          [](int row) {
            // The subquery gives two rows for this one id only.
            return "select id, (select t.x from (select 1 x union all select 2) t where a.id = " +
                   std::to_string(row) + ") as q from mid_error a order by id";
          },
          "Subquery returns more than 1 row",
      },
  };
  return providers;
}

void DataContractTest::Recreate(const std::string& table, const std::string& columns) {
  // Dropping first makes each test start from an empty table with the columns given.
  connection_->ExecSQL(GetParam().dropTable(table));
  connection_->ExecSQL("create table " + table + " (" + columns + ")" + GetParam().tableOptions);
}

std::string DataContractTest::Scalar(TConnection& connection, const std::string& sql) {
  TQuery query(connection);
  query.SetSQL(sql);
  query.Open();
  // An empty result gives "" as well.
  return query.Eof() ? std::string() : query.Field(0).AsString();
}

void PrintTo(const TProvider& provider, std::ostream* out) { *out << provider.name; }

std::string InsertTenThousandIds(const std::string& table) {
  const std::string digits =
      "(select 0 d union all select 1 union all select 2 union all select 3 union all "
      "select 4 union all select 5 union all select 6 union all select 7 union all "
      "select 8 union all select 9)";
  // The cross join of four digit sets gives 10^4 rows, with each id 1 + a + 10b + 100c + 1000e
  // running from 1 (all zero) to 10000 (all nine).
  return "insert into " + table + " select 1 + a.d + 10 * b.d + 100 * c.d + 1000 * e.d from " +
         digits + " a, " + digits + " b, " + digits + " c, " + digits + " e";
}

std::string ProviderName(const ::testing::TestParamInfo<TProvider>& info) {
  return info.param.name;
}

}  // namespace larkspan::data::contract

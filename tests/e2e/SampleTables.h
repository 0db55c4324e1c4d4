#pragma once

#include <cstdio>
#include <string>

#include "platform/data/Connection.h"

// Small source tables in the stand-in with the values the copies are
// checked on: non-Latin text, 4-byte characters, quotes, NULLs, decimals
// and dates, whose text is the same on both servers.
namespace larkspan::e2e {

// The columns every people table has, in order, for comparing copies.
inline constexpr const char* kPeopleColumns = "id, name, amount, born, note";

inline std::string PeopleValues(int firstId, int count) {
  static const char* const kNames[] = {"Anna", "José", "Иван",     "Γιώργος",
                                       "山田", "محمد", "O''Brien", "Zoë 😀"};
  std::string values;
  for (int id = firstId; id < firstId + count; ++id) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%d.%02d", id * 5 / 4, id * 25 % 100);
    char born[32];
    std::snprintf(born, sizeof born, "'19%02d-%02d-%02d'", 70 + id % 30, 1 + id % 12, 1 + id % 28);
    const std::string note =
        id % 2 ? "N'note \"" + std::to_string(id) + "\" 🚀'" : "N'Строка\tс табуляцией'";
    if (!values.empty()) values += ",";
    values += "(" + std::to_string(id) + ", N'" + kNames[id % 8] + " " + std::to_string(id) +
              "', " + (id % 7 == 0 ? "NULL" : amount) + ", " + (id % 5 == 0 ? "NULL" : born) +
              ", " + (id % 3 == 0 ? "NULL" : note) + ")";
  }
  return values;
}

// dbo.<table> with `count` rows, ids from firstId; made afresh.
inline void CreatePeople(data::TConnection& source, const std::string& table, int firstId,
                         int count) {
  source.ExecSQL("IF OBJECT_ID('dbo." + table + "') IS NOT NULL DROP TABLE dbo." + table);
  source.ExecSQL(
      "CREATE TABLE dbo." + table +
      " (id int NOT NULL PRIMARY KEY, name nvarchar(40) NOT NULL, amount decimal(10,2) NULL,"
      " born date NULL, note nvarchar(100) NULL)");
  source.ExecSQL("INSERT INTO dbo." + table + " VALUES " + PeopleValues(firstId, count));
}

// The same columns in MariaDB, empty; made afresh.
inline void CreatePeopleDest(data::TConnection& target, const std::string& table) {
  target.ExecSQL("DROP TABLE IF EXISTS `" + table + "`");
  target.ExecSQL(
      "CREATE TABLE `" + table +
      "` (id int NOT NULL PRIMARY KEY, name varchar(40) NOT NULL, amount decimal(10,2) NULL,"
      " born date NULL, note varchar(100) NULL) DEFAULT CHARSET=utf8mb4");
}

}  // namespace larkspan::e2e

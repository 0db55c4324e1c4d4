#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/FileBytes.h"

// Session files written by hand, with the keys in the order the program
// writes them on a first save, as a user's saved sessions hold them.
namespace larkspan::e2e {

class SessionKeys {
 public:
  static SessionKeys TableToTable(const std::string& schema, const std::string& table,
                                  const std::string& destSchema, const std::string& destTable) {
    SessionKeys keys("TableToTable", "Table", "Table");
    keys.Add(kColumnKeys);
    keys.Add({{"SourceSchema", schema}, {"ShowViews", "0"}, {"SourceTable", table}});
    keys.AddTableDest(destSchema, destTable);
    return keys.AddRunKeys();
  }

  static SessionKeys QueryToTable(const std::string& sql, const std::string& destSchema,
                                  const std::string& destTable) {
    SessionKeys keys("QueryToTable", "Query", "Table");
    keys.Add(kColumnKeys);
    keys.Add({{"Sql", SqlKeyText(sql)}});
    keys.AddTableDest(destSchema, destTable);
    return keys.AddRunKeys();
  }

  // items: the tables of the schema, comma-separated.
  static SessionKeys TableSetToTable(const std::string& schema, const std::string& items,
                                     const std::string& destSchema, const std::string& destTable) {
    SessionKeys keys("TableSetToTable", "TableSet", "Table");
    keys.AddTableSetSource(schema, items);
    keys.AddTableDest(destSchema, destTable);
    return keys.AddRunKeys();
  }

  // tableMaps: "-1;source;destination|..." ("To Be Created" as destination
  // makes the run create it); loadType as text ("Append", "Replace",
  // "Struct Only").
  static SessionKeys TableSetToTableSet(const std::string& schema, const std::string& items,
                                        const std::string& destSchema, const std::string& loadType,
                                        const std::string& tableMaps) {
    SessionKeys keys("TableSetToTableSet", "TableSet", "TableSet");
    keys.AddTableSetSource(schema, items);
    keys.Add({{"DestSchema", destSchema},
              {"LoadType", loadType},
              {"TableMaps", tableMaps},
              {"FieldsMaps", ""}});
    return keys.AddRunKeys();
  }

  // Replaces the value of a key the kind writes.
  SessionKeys& Set(const std::string& key, const std::string& value) {
    for (auto& [name, old] : keys_) {
      if (name == key) {
        old = value;
        return *this;
      }
    }
    keys_.emplace_back(key, value);
    return *this;
  }

  std::string Text() const {
    std::string text = "[Load]\r\n";
    for (const auto& [name, value] : keys_) text += name + "=" + value + "\r\n";
    return text;
  }

  // Writes the file; returns its path.
  const std::string& Write(const std::string& path) const {
    test::WriteBytes(path, Text());
    return path;
  }

  // A query as the "Sql" key keeps it: line breaks as marks.
  static std::string SqlKeyText(const std::string& sql) {
    std::string text;
    for (const char c : sql) {
      if (c == '\n') {
        text += "{<lf>}";
      } else {
        text.push_back(c);
      }
    }
    return text;
  }

 private:
  using Keys = std::vector<std::pair<std::string, std::string>>;
  static inline const Keys kColumnKeys = {
      {"Columns", ""}, {"SelectedColumnNames", ""}, {"MapColumns", "0"}};

  SessionKeys(const std::string& convertType, const std::string& sourceType,
              const std::string& destType) {
    Add({{"ConvertType", convertType},
         {"SourceType", sourceType},
         {"DestType", destType},
         {"SourceStoreType", ""}});
  }

  void Add(const Keys& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

  void AddTableSetSource(const std::string& schema, const std::string& items) {
    Add({{"SourceSchema", schema}, {"ShowViews", "0"}, {"SelectedItems", items}});
    Add(kColumnKeys);
    Add({{"SourceTable", items.substr(0, items.find(','))}});
  }

  // Load type 1: Replace.
  void AddTableDest(const std::string& destSchema, const std::string& destTable) {
    Add({{"DestSchema", destSchema},
         {"DestTable", destTable},
         {"LoadType", "1"},
         {"SaveToSqlFile", ""},
         {"SqlToSqlEncoding", ""},
         {"DestFields", ""}});
  }

  SessionKeys& AddRunKeys() {
    Add({{"LoadRowsType", "All"},
         {"LoadRows", "0"},
         {"SkipRows", "0"},
         {"ErrorsToAllow", "50"},
         {"LogFile", ""}});
    return *this;
  }

  Keys keys_;
};

}  // namespace larkspan::e2e

/*
 * Shared fixture for the convert-run tests. RecordingOutputer collects each output line, the
 * TotalRows value each item starts with, and an optional callback run after every row. RunTest
 * publishes the session object factory and registers the run and MySQL classes in SetUp, before
 * any session or executor is created, and withdraws the factory in TearDown. Its helpers build
 * source tables on the source server and destination tables on the target. They also create
 * sessions of the three convert types pointed at a destination, create the executor by class name,
 * and read back destination ids and bad-records files.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/UNItemSourceSetOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USchemaChoiceOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/run/UConvertRunClassInit.h"
#include "convert/run/UConvertSessionExecutor.h"
#include "convert/run/UConvertStatus.h"
#include "convert/run/ULogConvertOutputer.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UVestmarSessionObjectFactory.h"
#include "core/URttiUtil.h"
#include "platform/data/Query.h"
#include "schema/mysql/UMysqlSchemaClassInit.h"

namespace larkspan::test {

// The run's outputer, keeping its lines in memory as well; OnRow sees the
// status after every row.
class RecordingOutputer : public TLogConvertOutputer {
 public:
  // Every line that Output receives, in the order it arrived; Has and HasStarting search these
  // lines, and Text joins them so a failing assertion can print them.
  std::vector<std::string> Lines;
  // TotalRows as each item started.
  std::vector<std::int64_t> StartTotals;
  // Optional callback; DoProgress passes it the current status after each row.
  std::function<void(const TConvertStatus&)> OnRow;

  void Output(const std::string& text) override { Lines.push_back(text); }
  // Matches whole lines only; HasStarting below matches on a prefix.
  bool Has(const std::string& line) const {
    for (const auto& l : Lines)
      if (l == line) return true;
    return false;
  }
  bool HasStarting(const std::string& prefix) const {
    for (const auto& l : Lines)
      if (l.starts_with(prefix)) return true;
    return false;
  }
  std::string Text() const {
    std::string text;
    for (const auto& l : Lines) text += l + "\n";
    return text;
  }

 protected:
  void DoStart() override {
    // Records the total before the base class handles the start, giving one entry per item that
    // starts. After resuming past key 40 of 100 rows, this holds {60}.
    StartTotals.push_back(CurrentStatus().TotalRows);
    TLogConvertOutputer::DoStart();
  }
  void DoProgress() override {
    // Does not call the base DoProgress; the only per-row effect is the callback.
    if (OnRow) OnRow(CurrentStatus());
  }
};

// Both servers published as the application publishes them, the session
// registry, private user folders (the bad-records files go there), and the
// executor created by name as the runners create it.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory is initialized and published before the classes are registered; NewSession and
    // NewExecutor depend on all four steps.
    registry_.Initialize();
    TConvertGlobalStore::SetSessionObjectFactory(&registry_);
    RegisterConvertRunClasses();
    RegisterMysqlSchemaClasses();
  }
  // Clears the global pointer so that no later test sees the factory after registry_ is destroyed.
  void TearDown() override { TConvertGlobalStore::SetSessionObjectFactory(nullptr); }

  std::unique_ptr<TConvertSessionExecutor> NewExecutor() {
    // The executor is created by the registered class name and returned through its base type.
    auto executor = TRttiUtil::CreateObjectOf<TSessionExecutor>(kSessionExecutorClassName, "TSessionExecutor");
    auto* typed = dynamic_cast<TConvertSessionExecutor*>(executor.get());
    // If the object is not a TConvertSessionExecutor, `executor` still owns it and destroys it as
    // the exception leaves.
    if (!typed) throw std::runtime_error("not the session executor");
    // Ownership is released only after the cast succeeds, so the object passes to the returned
    // pointer exactly once.
    executor.release();
    return std::unique_ptr<TConvertSessionExecutor>(typed);
  }

  // A source table "dbo.<name>" (id int, a nvarchar(20), v nvarchar(20))
  // with rows 1..count; v is "x" for the ids in `badIds`, else the id.
  void MakeSource(const std::string& name, int count, const std::function<std::string(int)>& v = {}) {
    source_.Exec("if object_id('" + name + "') is not null drop table " + name);
    source_.Exec("create table " + name + " (id int, a nvarchar(20), v nvarchar(20))");
    // Rows are inserted 500 per statement, so 1 200 rows take three statements of 500, 500 and 200
    // rows.
    for (int first = 1; first <= count; first += 500) {
      std::string sql = "insert into " + name + " values ";
      for (int id = first; id < first + 500 && id <= count; ++id) {
        if (id > first) sql += ",";
        const std::string value = v ? v(id) : std::to_string(id);
        sql += "(" + std::to_string(id) + ", N'a" + std::to_string(id) + "', " +
               (value == "NULL" ? value : "N'" + value + "'") + ")";
      }
      source_.Exec(sql);
    }
  }

  // The destination table `<name>` (id int primary key, a varchar(20), v
  // int) plus `extra` column definitions.
  void MakeDest(const std::string& name, const std::string& extra = "") {
    // Dropping the table first lets a test or case build the same table name again.
    target_.Exec("drop table if exists " + name);
    // `extra` goes straight after the last column, so it must start with a comma, for example ",
    // seq int …".
    target_.Exec("create table " + name + " (id int primary key, a varchar(20), v int" + extra + ")");
  }

  void PointDest(TConvertSession& session, const std::string& table, const std::string& loadType) {
    auto& dest = dynamic_cast<TTableDestOptions&>(session.DestSetOptions().DestOptions());
    dest.SetSchema(target_.Database());
    dest.TableOptions().Table = table;
    dest.TableOptions().LoadType = loadType;
    dest.Refresh();
    dest.ClearFields();
    // The field map is rebuilt with every field of the destination; tests that write only some
    // columns replace it afterwards.
    dest.AddAllFields();
  }

  std::unique_ptr<TConvertSession> TableSession(const std::string& source, const std::string& dest,
                                                const std::string& loadType = kLoadTypeAppend) {
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableToTable"));
    auto& table = dynamic_cast<TTableSourceOptions&>(session->SourceSetOptions().SourceOptions());
    // Source tables are looked up in the dbo schema, where MakeSource creates them.
    table.SetSchema("dbo");
    table.SetItemName(source);
    PointDest(*session, dest, loadType);
    return session;
  }

  std::unique_ptr<TConvertSession> QuerySession(const std::string& sql, const std::string& dest) {
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("QueryToTable"));
    dynamic_cast<TQuerySourceOptions&>(session->SourceSetOptions().SourceOptions()).QueryOptions().Sql = sql;
    PointDest(*session, dest, kLoadTypeAppend);
    return session;
  }

  // Many tables into one.
  std::unique_ptr<TConvertSession> SetSession(const std::vector<std::string>& sources, const std::string& dest,
                                              const std::string& loadType) {
    auto session = registry_.NewSession(TConvertTypeOptions::CreateByConvertType("TableSetToTable"));
    auto& many = dynamic_cast<TNItemSourceSetOptions&>(session->SourceSetOptions());
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(many.ChoiceOptions());
    choice.SchemaOptions().Schema = "dbo";
    TStringList items;
    for (const auto& s : sources) items.Add(s);
    choice.ItemsOptions().Items = items;
    // The first source is selected before the destination is set, so PointDest applies to a chosen
    // item.
    many.SelectItem(0);
    PointDest(*session, dest, loadType);
    return session;
  }

  // The ids in the destination table, in order.
  std::vector<int> DestIds(const std::string& table) {
    data::TQuery query(target_.Connection());
    // Ordering by id makes the result comparable with Range whatever order the rows were inserted
    // in.
    query.SetSQL("select id from " + table + " order by id");
    query.Open();
    std::vector<int> ids;
    for (; !query.Eof(); query.Next()) ids.push_back(static_cast<int>(query.Field(0).AsLargeInt()));
    return ids;
  }

  static std::vector<int> Range(int first, int last) {
    // Both ends are included; if last is less than first, the vector is empty.
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
  }

  // The rows of a bad-records file (its lines after the byte order mark).
  static std::vector<std::string> FileLines(const std::string& fileName) {
    // Opened in binary mode so the CRLF endings arrive intact; the '\r' is removed by hand below.
    std::ifstream in(fileName, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  std::string BadFile(const std::string& table) const {
    // The file lies under the isolated user folder and is named after the dbo-qualified source
    // table.
    return folders_.Root() + "/Documents/Larkspan/dbo." + table + "_bad.csv";
  }

  // Declared first, so it is built before the server sides, the registry and outputer_, and
  // destroyed after them.
  IsolatedUserFolders folders_;
  TestSourceSide source_;
  TestTargetSide target_;
  TVestmarSessionObjectFactory registry_;
  RecordingOutputer outputer_;
};

}  // namespace larkspan::test

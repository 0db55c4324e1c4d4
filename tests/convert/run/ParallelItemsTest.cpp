#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <regex>

#include "common/TempFolder.h"
#include "convert/run/RunFixture.h"
#include "convert/run/UBatchOutputer.h"
#include "db/UDBLogon.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/IniFile.h"
#include "support/TestServers.h"

namespace larkspan::test {
namespace {

// The batch outputer's report of each item.
class RecordingBatch : public TBatchOutputer {
 public:
  struct TItem {
    std::string Name, Status, Dest;
    std::int64_t Rows = -1;
  };
  std::vector<TItem> Items;
  std::int64_t Total = -1;

  void BeginItem(const std::string& name) override {
    TItem item;
    item.Name = name;
    Items.push_back(item);
  }
  void SetItemStatus(const std::string& status) override { Items.back().Status = status; }
  void SetItemRows(std::int64_t count) override { Items.back().Rows = count; }
  void SetItemDest(const std::string& name) override { Items.back().Dest = name; }
  void Start() override { Items.clear(); }
  void SetItemCount(std::int64_t) override {}
  void EndItems(std::int64_t total) override { Total = total; }
};

// The lines with the elapsed times taken out.
std::vector<std::string> Timeless(const std::vector<std::string>& lines) {
  static const std::regex elapsed("Elapsed: [0-9:]+");
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(std::regex_replace(line, elapsed, "Elapsed: -"));
  return result;
}

// The lines from "Total Convert Records" on.
std::vector<std::string> Summary(const std::vector<std::string>& lines) {
  auto at = std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with("Total Convert Records"); });
  return {at, lines.end()};
}

// Fails naming the first line of one table's lines that lies between the
// first and the last line of another's; a line counts for a table when it
// names that table and no other (before the run's summary, which names the
// failed tables; a log line has its time in front).
void ExpectEachTableTogether(const std::vector<std::string>& lines, const std::vector<std::string>& tables) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> spans;
  std::vector<std::pair<std::size_t, std::string>> owned;
  for (std::size_t i = 0; i < lines.size() && lines[i].find("Total Convert Records") == std::string::npos; ++i) {
    std::string owner;
    int named = 0;
    for (const auto& table : tables) {
      if (std::regex_search(lines[i], std::regex("\\b" + table + "\\b"))) {
        owner = table;
        ++named;
      }
    }
    if (named != 1) continue;
    owned.emplace_back(i, owner);
    auto [span, added] = spans.try_emplace(owner, i, i);
    span->second.second = i;
  }
  ASSERT_EQ(spans.size(), tables.size());
  for (const auto& [index, owner] : owned) {
    for (const auto& [table, span] : spans) {
      if (table == owner) continue;
      EXPECT_FALSE(index > span.first && index < span.second)
          << "line " << index << " of " << owner << " inside the lines of " << table << ": " << lines[index];
    }
  }
}

class ParallelItemsTest : public RunTest {
 protected:
  // A many-to-many session file: source table i into dests[i] ("To Be
  // Created" creates the table named after the source), appending.
  std::string SessionFile(const std::vector<std::string>& sources, const std::vector<std::string>& dests,
                          int parallel, int errorsToAllow = 0) {
    std::string selected, maps;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      selected += (i ? "," : "") + sources[i];
      maps += (i ? "|" : "") + std::string("-1;") + sources[i] + ";" + dests[i];
    }
    const std::string file = folder_.File("parallel" + std::to_string(++files_) + ".ula");
    std::ofstream(file) << "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                        << "SourceSchema=dbo\r\nSelectedItems=" << selected << "\r\nDestSchema=" << target_.Database()
                        << "\r\nLoadType=Append\r\nTableMaps=" << maps << "\r\nErrorsToAllow=" << errorsToAllow
                        << "\r\nParallelItems=" << parallel << "\r\n";
    return file;
  }

  struct TRun {
    std::unique_ptr<TConvertSessionExecutor> Executor;
    RecordingOutputer Outputer;
    RecordingBatch Batch;
    std::vector<std::string> Log;
    bool Result = false;
  };

  // Loads the session file and runs it with the Global log at debug level
  // in memory; `prepare` may set up the run's outputer.
  std::unique_ptr<TRun> Run(const std::string& file, const std::function<void(TRun&)>& prepare = {}) {
    auto run = std::make_unique<TRun>();
    auto session = registry_.LoadSession(file);
    run->Executor = NewExecutor();
    run->Executor->SetSession(session.get());
    run->Executor->SetOutputer(&run->Outputer);
    run->Executor->SetBatchOutputer(&run->Batch);
    if (prepare) prepare(*run);
    TMemoryLogAppender log;
    TLog::GetGlobalLogger().AddAppender(&log);
    run->Result = run->Executor->Execute();
    TLog::GetGlobalLogger().RemoveAppender(&log);
    run->Log = log.Lines;
    sessions_.push_back(std::move(session));
    return run;
  }

  std::int64_t DestCount(const std::string& table) { return static_cast<std::int64_t>(DestIds(table).size()); }

  TempFolder folder_;
  int files_ = 0;
  std::vector<std::unique_ptr<TConvertSession>> sessions_;
};

const std::vector<std::string> kSources = {"par_a", "par_b", "par_c", "par_d", "par_e", "par_f"};
const std::vector<std::string> kDests = {"par_a_d", "par_b_d", "par_c_d", "par_d_d", "par_e_d", "To Be Created"};

// The same session with one and with three workers: the same rows in the
// tables, the same counts, lines and batch reports; with three, each
// table's lines (output and log) stay together.
TEST_F(ParallelItemsTest, ThreeWorkersGiveTheRowsCountsAndLinesOfOne) {
  for (const auto& source : kSources) {
    MakeSource(source, 2000, [&](int id) {
      if (source != "par_c") return std::to_string(id % 50);
      if (id % 97 == 0) return std::string("x");      // not a number
      if (id % 101 == 0) return std::string("5000");  // refused by the CHECK
      return std::to_string(id % 50);
    });
  }
  std::map<int, std::unique_ptr<TRun>> runs;
  std::map<int, std::map<std::string, std::vector<int>>> rows;
  for (const int parallel : {1, 3}) {
    SCOPED_TRACE(parallel);
    for (std::size_t i = 0; i + 1 < kSources.size(); ++i) MakeDest(kDests[i], i == 2 ? ", check (v < 1000)" : "");
    target_.Exec("drop table if exists par_f");
    auto run = Run(SessionFile(kSources, kDests, parallel));
    ASSERT_TRUE(run->Result) << run->Outputer.Text();
    for (std::size_t i = 0; i < kSources.size(); ++i) {
      const std::string dest = i + 1 < kSources.size() ? kDests[i] : "par_f";
      rows[parallel][dest] = DestIds(dest);
      EXPECT_EQ(rows[parallel][dest].size(), i == 2 ? 2000u - 20u - 19u : 2000u) << dest;
    }
    runs[parallel] = std::move(run);
  }
  const TRun& one = *runs[1];
  const TRun& three = *runs[3];
  EXPECT_EQ(rows[1], rows[3]);
  EXPECT_EQ(one.Executor->TotalConvertedRows(), three.Executor->TotalConvertedRows());
  const TRunRowCounts& a = one.Executor->RowCounts();
  const TRunRowCounts& b = three.Executor->RowCounts();
  EXPECT_EQ(std::tie(a.Read, a.Written, a.Rejected, a.Skipped), std::tie(b.Read, b.Written, b.Rejected, b.Skipped));
  EXPECT_EQ(b.Rejected, 39);
  EXPECT_EQ(one.Executor->Outcome(), TRunOutcome::RowsRejected);
  EXPECT_EQ(three.Executor->Outcome(), TRunOutcome::RowsRejected);
  EXPECT_EQ(FileLines(BadFile("par_c")).size(), 39u);
  EXPECT_EQ(Summary(one.Outputer.Lines), Summary(three.Outputer.Lines)) << three.Outputer.Text();
  EXPECT_TRUE(three.Outputer.Has("Failed (partly) 1 tables")) << three.Outputer.Text();
  std::vector<std::string> linesOne = Timeless(one.Outputer.Lines), linesThree = Timeless(three.Outputer.Lines);
  std::sort(linesOne.begin(), linesOne.end());
  std::sort(linesThree.begin(), linesThree.end());
  EXPECT_EQ(linesOne, linesThree);
  ASSERT_EQ(three.Batch.Items.size(), kSources.size());
  auto byName = [](std::vector<RecordingBatch::TItem> items) {
    std::map<std::string, std::string> report;
    for (const auto& item : items) report[item.Name] = item.Status + " " + std::to_string(item.Rows) + " " + item.Dest;
    return report;
  };
  EXPECT_EQ(byName(one.Batch.Items), byName(three.Batch.Items));
  EXPECT_EQ(three.Batch.Total, three.Executor->TotalConvertedRows());
  ExpectEachTableTogether(three.Outputer.Lines, kSources);
  ExpectEachTableTogether(three.Log, kSources);
}

// Stop with three items running: each ends before its next row with what
// it wrote counted exactly, no further item starts, "Stopped" once.
TEST_F(ParallelItemsTest, StopEndsEveryRunningItemWithExactCounts) {
  for (const auto& source : kSources) MakeSource(source, 3000);
  for (std::size_t i = 0; i + 1 < kSources.size(); ++i) MakeDest(kDests[i]);
  target_.Exec("drop table if exists par_f");
  std::atomic<bool> asked{false};
  auto run = Run(SessionFile(kSources, kDests, 3), [&](TRun& run) {
    run.Outputer.OnRow = [&](const TConvertStatus& status) {
      if (status.ConvertedRows >= 500 && !asked.exchange(true)) run.Executor->Stop();
    };
  });
  ASSERT_TRUE(run->Result) << run->Outputer.Text();
  EXPECT_EQ(run->Executor->Outcome(), TRunOutcome::Stopped);
  EXPECT_EQ(std::count(run->Outputer.Lines.begin(), run->Outputer.Lines.end(), "Stopped"), 1) << run->Outputer.Text();
  const auto& items = run->Batch.Items;
  ASSERT_GE(items.size(), 1u);
  EXPECT_LT(items.size(), kSources.size());
  std::int64_t sum = 0;
  int partly = 0;
  for (const auto& item : items) {
    SCOPED_TRACE(item.Name);
    EXPECT_EQ(DestCount(item.Dest), item.Rows);
    sum += item.Rows;
    partly += item.Status == "Partly";
  }
  EXPECT_GE(partly, 1);
  for (std::size_t i = 0; i + 1 < kSources.size(); ++i) {
    const bool started =
        std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.Dest == kDests[i]; });
    if (!started) {
      EXPECT_EQ(DestCount(kDests[i]), 0) << kDests[i];
    }
  }
  EXPECT_EQ(run->Executor->RowCounts().Written, sum);
  EXPECT_EQ(run->Executor->TotalConvertedRows(), sum);
  EXPECT_TRUE(run->Outputer.Has("Converted " + std::to_string(items.size()) + " tables")) << run->Outputer.Text();
}

// The error limit ends the item whose rows failed, not the others.
TEST_F(ParallelItemsTest, TheErrorLimitStopsOnlyItsOwnItem) {
  MakeSource("par_limit", 100, [](int id) { return id <= 80 ? std::string("x") : std::to_string(id); });
  MakeSource("par_a", 2000);
  MakeSource("par_b", 2000);
  for (const char* dest : {"par_limit_d", "par_a_d", "par_b_d"}) MakeDest(dest);
  auto run = Run(SessionFile({"par_a", "par_limit", "par_b"}, {"par_a_d", "par_limit_d", "par_b_d"}, 2, 50));
  ASSERT_TRUE(run->Result) << run->Outputer.Text();
  EXPECT_EQ(std::count(run->Outputer.Lines.begin(), run->Outputer.Lines.end(), "Maxinum error count (50) exceeded. "), 1)
      << run->Outputer.Text();
  EXPECT_EQ(DestIds("par_a_d"), Range(1, 2000));
  EXPECT_EQ(DestIds("par_b_d"), Range(1, 2000));
  EXPECT_TRUE(DestIds("par_limit_d").empty());
  EXPECT_EQ(FileLines(BadFile("par_limit")).size(), 51u);
  EXPECT_EQ(run->Executor->RowCounts().Rejected, 51);
  EXPECT_EQ(run->Executor->RowCounts().Written, 4000);
  EXPECT_EQ(run->Executor->Outcome(), TRunOutcome::ErrorLimit);
  std::map<std::string, std::string> statuses;
  for (const auto& item : run->Batch.Items) statuses[item.Name] = item.Status;
  EXPECT_EQ(statuses, (std::map<std::string, std::string>{{"par_a", "Success"}, {"par_b", "Success"}, {"par_limit", "Partly"}}));
}

// Verify runs in each worker, on the worker's own connections: a value
// the server changed in one table is found there, the other tables verify
// clean, and the run's outcome says so.
TEST_F(ParallelItemsTest, EachWorkerVerifiesItsOwnItems) {
  for (const char* source : {"par_a", "par_b", "par_c"}) MakeSource(source, 1500);
  for (const char* dest : {"par_a_d", "par_b_d", "par_c_d"}) MakeDest(dest);
  target_.Exec("create trigger par_b_change before insert on par_b_d for each row "
               "begin if new.id = 700 then set new.v = 7000; end if; end");
  const std::string file = SessionFile({"par_a", "par_b", "par_c"}, {"par_a_d", "par_b_d", "par_c_d"}, 2);
  TMyIniFile(file).WriteBool("Load", "Verify", true);
  auto run = Run(file);
  ASSERT_TRUE(run->Result) << run->Outputer.Text();
  EXPECT_EQ(std::count(run->Outputer.Lines.begin(), run->Outputer.Lines.end(),
                       "Verified 1500 rows: 0 missing, 0 different"),
            2)
      << run->Outputer.Text();
  EXPECT_TRUE(run->Outputer.Has("Verified 1500 rows: 0 missing, 1 different")) << run->Outputer.Text();
  EXPECT_TRUE(run->Outputer.Has("Different keys: 700")) << run->Outputer.Text();
  EXPECT_EQ(run->Executor->Outcome(), TRunOutcome::VerifyFailed);
  std::map<std::string, std::string> statuses;
  for (const auto& item : run->Batch.Items) statuses[item.Name] = item.Status;
  EXPECT_EQ(statuses, (std::map<std::string, std::string>{{"par_a", "Success"}, {"par_b", "Partly"}, {"par_c", "Success"}}));
}

// The other kinds run their items one after the other whatever
// ParallelItems says: the same lines in the same order as with 1.
TEST_F(ParallelItemsTest, OtherKindsIgnoreParallelItems) {
  for (const char* name : {"par_one_1", "par_one_2", "par_one_3"}) MakeSource(name, 300);
  source_.Exec("update par_one_2 set id = id + 1000");
  source_.Exec("update par_one_3 set id = id + 2000");
  const struct {
    const char* kind;
    std::function<std::unique_ptr<TConvertSession>()> session;
  } cases[] = {
      {"one to one", [&] { return TableSession("par_one_1", "par_one_d"); }},
      {"many to one", [&] { return SetSession({"par_one_1", "par_one_2", "par_one_3"}, "par_one_d", kLoadTypeAppend); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::map<int, std::vector<std::string>> lines;
    for (const int parallel : {1, 3}) {
      MakeDest("par_one_d");
      auto session = c.session();
      session->MiscOptions().ParallelItems = parallel;
      auto executor = NewExecutor();
      RecordingOutputer outputer;
      executor->SetSession(session.get());
      executor->SetOutputer(&outputer);
      ASSERT_TRUE(executor->Execute()) << outputer.Text();
      EXPECT_EQ(executor->Outcome(), TRunOutcome::Success);
      lines[parallel] = Timeless(outputer.Lines);
    }
    EXPECT_EQ(lines[1], lines[3]);
  }
}

// The MySQL side through an SSH tunnel: the workers connect through the
// run's tunnel, and no second SSH session is opened.
TEST_F(ParallelItemsTest, WorkersConnectThroughTheRunsTunnel) {
  auto& sshd = testsupport::TestSshd::Shared();
  auto& maria = testsupport::TestMariaDb::Shared();
  TDBObjectFactory tunnelled("Mysql");
  TDBLogon& logon = tunnelled.GetDBLogon();
  TSSHConnection& ssh = logon.GetSSHConnection();
  ssh.Host = sshd.Host();
  ssh.Port = sshd.Port();
  ssh.UserName = sshd.User();
  ssh.Password = sshd.Password();
  ssh.ConfirmServerKey = [](const std::string&) { return true; };
  data::TConnection& connection = tunnelled.GetConnection();
  connection.Server = maria.Host();
  connection.Port = maria.Port();
  connection.Database = maria.Database();
  connection.Username = maria.User();
  connection.Password = maria.Password();
  connection.SpecificOptions["UseUnicode"] = "True";
  logon.GetLogonOption().UseSSH = true;
  ASSERT_TRUE(logon.OpenConnection());
  TDBConvertObjectFactory convert;
  convert.SetConnection(&connection);
  TDBGlobalStore::Set(&source_.Factory(), &tunnelled);
  TDBConvertGlobalStore::Set(TDBConvertGlobalStore::SourceConvertObjectFactory(), &convert);
  struct TRestore {
    TestTargetSide& target;
    TDBConvertObjectFactory* sourceConvert;
    ~TRestore() {
      TDBGlobalStore::Set(TDBGlobalStore::SourceDBObjectFactory(), &target.Factory());
      TDBConvertGlobalStore::Set(sourceConvert, nullptr);
    }
  } restore{target_, TDBConvertGlobalStore::SourceConvertObjectFactory()};

  for (const char* name : {"par_a", "par_b", "par_c", "par_d"}) MakeSource(name, 1000);
  for (const char* dest : {"par_a_d", "par_b_d", "par_c_d", "par_d_d"}) MakeDest(dest);
  const std::uint64_t before = ssh.ForwardedConnectionCount();
  auto run = Run(SessionFile({"par_a", "par_b", "par_c", "par_d"}, {"par_a_d", "par_b_d", "par_c_d", "par_d_d"}, 2));
  ASSERT_TRUE(run->Result) << run->Outputer.Text();
  EXPECT_EQ(run->Executor->Outcome(), TRunOutcome::Success) << run->Outputer.Text();
  for (const char* dest : {"par_a_d", "par_b_d", "par_c_d", "par_d_d"}) EXPECT_EQ(DestIds(dest), Range(1, 1000));
  // One connection per worker, through the run's tunnel.
  EXPECT_GE(ssh.ForwardedConnectionCount() - before, 2u);
  EXPECT_TRUE(ssh.Active());
  // The session's options hold queries on the tunnelled connection.
  sessions_.clear();

  // A connection beside a tunnelled one never goes to the tunnel's port
  // once the tunnel is down: another program may listen there by then.
  ssh.Close();
  TDBObjectFactory beside("Mysql");
  try {
    beside.GetDBLogon().OpenBeside(logon);
    ADD_FAILURE() << "connected through a closed tunnel";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()),
              "The SSH tunnel to " + sshd.Host() + " is down, so the database " + maria.Database() + " was not connected");
  }
}

}  // namespace
}  // namespace larkspan::test

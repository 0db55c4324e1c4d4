/*
 * Tests that a workspace run checks, and if needed reopens, the target connection between
 * sessions. A recording executor runs scripted steps, one per listed session, and records each
 * session it runs. The first step kills the target connection from the server side. The second
 * then checks the connection works again. In the other test the connection is pointed at an unused
 * port so it cannot reopen, and the run must stop before the second session.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/CmdLineFixture.h"
#include "cmdline/RecordingExecutor.h"
#include "platform/data/Query.h"

// A workspace never starts a session on a connection that died during the
// previous one: both are checked, and opened again, first.
namespace larkspan {
namespace {

using test::LogonParams;
using test::operator+;
using test::TRecordingExecutor;

// Ends the connection from the server's side, as a server restart or an
// administrator would; the client still counts it as open.
void KillFromServer(data::TConnection& connection) {
  // Asks the server for this connection's id, then kills it through a separate connection.
  data::TQuery query(connection);
  query.SetSQL("SELECT CONNECTION_ID()");
  query.Open();
  const std::string id = query.Field(0).AsString();
  query.Close();
  test::OpenMysql()->ExecSQL("KILL " + id);
}

// Any exception, such as from a killed connection, counts as not working.
bool Works(data::TConnection& connection) {
  try {
    data::TQuery query(connection);
    query.SetSQL("SELECT 1");
    query.Open();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

class CmdLineReconnectTest : public test::CmdLineFixture {
protected:
  static void SetUpTestSuite() {
    CmdLineFixture::SetUpTestSuite();
    TRecordingExecutor::Register();
  }
  void SetUp() override {
    CmdLineFixture::SetUp();
    // Steps and Runs are static, so they are cleared before each test.
    TRecordingExecutor::Steps.clear();
    TRecordingExecutor::Runs.clear();
  }
};

TEST_F(CmdLineReconnectTest, AConnectionLostBetweenSessionsIsOpenedAgain) {
  // Neither session file holds logon sections, so both runs take their logons from the
  // command-line parameters.
  const std::string a = SessionFile("a.uld", nullptr, nullptr);
  const std::string b = SessionFile("b.uld", nullptr, nullptr);
  // The workspace lists one session file per line.
  const std::string workspace = TextFile("list.txt", a + "\n" + b + "\n");
  bool killed = true;
  bool worksInSecond = false;
  TRecordingExecutor::Steps = {
      {TRunOutcome::Success, true,
       [&](TRecordingExecutor&) {
         KillFromServer(target_->GetConnection());
         // Checks the kill took effect, so the test really starts the second session on a dead
         // connection.
         killed = !Works(target_->GetConnection());
       }},
      {TRunOutcome::Success, true, [&](TRecordingExecutor&) { worksInSecond = Works(target_->GetConnection()); }},
  };
  EXPECT_EQ(Run(LogonParams() + std::vector<std::string>{"workspace=" + workspace, LogParam()}), 0);
  EXPECT_TRUE(killed) << "the first session left a dead connection";
  EXPECT_EQ(TRecordingExecutor::Runs, (std::vector<std::string>{a, b}));
  EXPECT_TRUE(worksInSecond);
}

TEST_F(CmdLineReconnectTest, ASessionIsNotStartedWhenItsConnectionCannotBeOpenedAgain) {
  const std::string a = SessionFile("a.uld", nullptr, nullptr);
  const std::string b = SessionFile("b.uld", nullptr, nullptr);
  const std::string workspace = TextFile("list.txt", a + "\n" + b + "\n");
  TRecordingExecutor::Steps = {{TRunOutcome::Success, true, [&](TRecordingExecutor&) {
                                  KillFromServer(target_->GetConnection());
                                  // The server is gone for good: nothing listens on port 1.
                                  target_->GetConnection().Port = 1;
                                }}};
  // Exit code 3, and only the first session ran.
  EXPECT_EQ(Run(LogonParams() + std::vector<std::string>{"workspace=" + workspace, LogParam()}), 3);
  EXPECT_EQ(TRecordingExecutor::Runs, std::vector<std::string>{a});
  const std::vector<std::string> messages = Messages();
  // The fourth message names b and the fifth reports why it was not run.
  ASSERT_EQ(messages.size(), 5u) << Log();
  EXPECT_EQ(messages[3], "[info]\t" + b);
  EXPECT_TRUE(messages[4].starts_with("[error]\tsession file: " + b +
                                      " not run: the connection to the target database "))
      << messages[4];
  EXPECT_TRUE(messages[4].ends_with(" does not work and could not be opened again.")) << messages[4];
}

}  // namespace
}  // namespace larkspan

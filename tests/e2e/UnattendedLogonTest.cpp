/*
 * Runs sessions that connect from logon sections saved in the session file, with no connection
 * parameters on the command line. One test reaches MariaDB only through an SSH tunnel to a shared
 * test sshd, with its host key put into the user's known-keys file first. Another uses sections
 * written by hand with plain passwords. A third generates a batch script from both logon options
 * and runs it with /bin/sh. Each test copies the 40-row e2e_people table and compares the
 * destination with the source.
 */
#include <filesystem>
#include <sstream>
#include <string>

#include "cmdline/ULogonBatchOptions.h"
#include "e2e/E2eFixture.h"
#include "e2e/SampleTables.h"

// Sessions that log on by themselves, from the logon sections stored in
// the session file: through an SSH tunnel, and from a generated batch
// script run by sh.
namespace larkspan::e2e {
namespace {

class UnattendedLogonTest : public E2eTest {
 protected:
  void SetUp() override { CreatePeople(SourceSql(), "e2e_people", 1, 40); }

  Rows SourceRows() {
    return QueryRows(SourceSql(),
                     std::string("SELECT ") + kPeopleColumns + " FROM dbo.e2e_people ORDER BY id");
  }
  Rows DestRows(const std::string& table) {
    return QueryRows(TargetSql(),
                     std::string("SELECT ") + kPeopleColumns + " FROM `" + table + "` ORDER BY id");
  }
};

// The line of the known-keys file that accepts the sshd's host key.
std::string KnownKeyLine(const testsupport::TestSshd& sshd) {
  // Reads only the first two words of the public key file, its type and key, so any trailing
  // comment is dropped from the line.
  std::istringstream publicKey(test::ReadBytes(sshd.HostPublicKeyPath()));
  std::string type, key;
  publicKey >> type >> key;
  return sshd.Host() + " " + type + " " + key + "\n";
}

TEST_F(UnattendedLogonTest, TheTargetThroughAnSshTunnel) {
  const auto& sshd = testsupport::TestSshd::Shared();
  std::filesystem::create_directories(userFolders_.Root() + "/data/Larkspan");
  // Puts the sshd's host key in the known-keys file under the user folders, before the run
  // connects.
  test::WriteBytes(userFolders_.Root() + "/data/Larkspan/ssh_known_keys", KnownKeyLine(sshd));
  CreatePeopleDest(TargetSql(), "e2e_tunnelled");

  const std::string session =
      SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_tunnelled")
          .Write(File("tunnel.uld"));
  // Appends a SourceDB section to the session file that already holds the [Load] keys; TargetDB
  // follows below.
  SourceLogonOption(Source(), SourceDatabase()).SaveToIni(session, "SourceDB");
  TMysqlDBLogonOption target = TargetLogonOption(Target());
  // Only the SSH server can reach the database: the tunnel ends on its host.
  target.Server = "no-such-host.invalid";
  target.UseSSH = true;
  target.SSHOption.SSHHost = sshd.Host();
  target.SSHOption.SSHPort = sshd.Port();
  target.SSHOption.SSHUserName = sshd.User();
  target.SSHOption.SSHPassword = sshd.Password();
  target.SaveToIni(session, "TargetDB");

  const ProgramEnding ending =
      RunProgram({"session=" + session, "logfile=" + LogFile()}, folder_.Path());
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
  EXPECT_EQ(DestRows("e2e_tunnelled"), SourceRows());
  EXPECT_TRUE(
      HasLinesInOrder(LogFile(), {"Start Convert", "Total Convert Records: 40", "End Convert"}));
  // The SSH password must not appear anywhere in the log.
  EXPECT_FALSE(Contains(test::ReadBytes(LogFile()), sshd.Password()));
}

// Sections as a user writes them by hand, as the README shows: plain
// passwords, only the keys that matter.
TEST_F(UnattendedLogonTest, HandWrittenLogonSections) {
  CreatePeopleDest(TargetSql(), "e2e_by_hand");
  const auto& source = Source();
  const auto& target = Target();
  const std::string session = File("by-hand.uld");
  // Text() gives the [Load] section with CRLF line ends; the two logon sections follow after blank
  // lines, holding only server, port, credentials and database.
  test::WriteBytes(
      session, SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_by_hand").Text() +
                   "\r\n[SourceDB]\r\nServer=" + source.Host() +
                   "\r\nPort=" + std::to_string(source.Port()) +
                   "\r\nAuthentication=SQL Server Authentication\r\nUsername=" + source.User() +
                   "\r\nPassword=" + source.Password() + "\r\nDatabase=" + SourceDatabase() +
                   "\r\n\r\n[TargetDB]\r\nServer=" + target.Host() +
                   "\r\nPort=" + std::to_string(target.Port()) + "\r\nUsername=" + target.User() +
                   "\r\nPassword=" + target.Password() + "\r\nDatabase=" + target.Database() +
                   "\r\nUseUnicode=True\r\n");
  const ProgramEnding ending =
      RunProgram({"session=" + session, "logfile=" + LogFile()}, folder_.Path());
  EXPECT_EQ(ending.exitCode, 0) << test::ReadBytes(LogFile());
  EXPECT_EQ(DestRows("e2e_by_hand"), SourceRows());
}

TEST_F(UnattendedLogonTest, AGeneratedBatchScriptRunsTheSession) {
  CreatePeopleDest(TargetSql(), "e2e_batch");
  // The folder name has an apostrophe, spaces and $HOME, and the session name has $copy, so the
  // script works only if it quotes paths with no shell expansion.
  const std::string folder = File("it's a $HOME folder");
  std::filesystem::create_directories(folder);
  TMsSqlDBLogonOption source = SourceLogonOption(Source(), SourceDatabase());
  TMysqlDBLogonOption target = TargetLogonOption(Target());
  TLogonBatchOptions batch;
  // The batch options keep pointers to these locals, which must outlive CreateBatchFile.
  batch.SourceLogonOption = &source;
  batch.TargetLogonOption = &target;
  batch.ProgramPath = LARKSPAN_EXECUTABLE;
  batch.SessionFile = SessionKeys::TableToTable("dbo", "e2e_people", DestSchema(), "e2e_batch")
                          .Write(folder + "/nightly $copy.uld");
  // Both the log and batch file paths are derived from the session file path, so they land beside
  // it in the folder with the awkward name.
  batch.LogFile = TLogonBatchOptions::ProposedLogFile(batch.SessionFile);
  batch.BatchFile = TLogonBatchOptions::ProposedBatchFile(batch.SessionFile);
  batch.CreateBatchFile();

  // The script is given to /bin/sh as an argument; its stderr goes into the failure message next
  // to the log.
  const ProgramEnding ending = RunningProgram("/bin/sh", {batch.BatchFile}, folder_.Path()).Wait();
  EXPECT_EQ(ending.exitCode, 0) << ending.err << test::ReadBytes(batch.LogFile);
  EXPECT_EQ(DestRows("e2e_batch"), SourceRows());
  EXPECT_TRUE(HasLinesInOrder(batch.LogFile, {"[info]\t" + batch.SessionFile, "Start Convert",
                                              "Total Convert Records: 40", "End Convert"}));
}

}  // namespace
}  // namespace larkspan::e2e

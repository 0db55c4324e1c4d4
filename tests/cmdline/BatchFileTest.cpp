/*
 * Tests the logon batch file support: option validation, the /bin/sh script that CreateBatchFile
 * writes, shell quoting, file names proposed from a session file, the logon sections written into
 * the session file, password masking and the creator that hands its logons to a factory-built
 * dialog. The folder and file names hold blanks, both quotes, dollar signs and backticks. The
 * written script is then run under sh, which proves that each path reaches the program byte for
 * byte and that nothing in it is expanded or executed. Each fixture test resets the password pass
 * phrase first and works inside isolated user folders.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "cmdline/ULogonBatchFileCreator.h"
#include "cmdline/ULogonBatchOptions.h"
#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/LoadSectionFile.h"
#include "common/TempFolder.h"
#include "db/UPasswordCipher.h"
#include "db/mssql/UMsSqlDBLogonOption.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/IniFile.h"

// Passed to posix_spawn so the child shell inherits this process's environment.
extern char** environ;

namespace larkspan {
namespace {

// What `sh file`, run in folder, writes to its standard output.
std::string RunWithSh(const std::string& file, const std::string& folder, const std::string& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child changes into folder before sh starts, so the script runs with that folder as its
  // working directory.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child's standard output goes to outputFile, truncated first and readable only by the
  // owner.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char* argv[] = {"sh", file.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawn reports failure through its return value, not errno; argv needs the const_cast
  // because the call takes non-const pointers.
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Failures come back as fixed strings, so a failed run shows up as a mismatch in the caller's
  // EXPECT_EQ.
  if (spawned != 0) return "spawn failed";
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Both a signal and a nonzero exit status count as failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "sh failed";
  return test::ReadBytes(outputFile);
}

// Returns the permission bits, including setuid, setgid and sticky. A failed stat leaves info
// zeroed, so the result is 0.
mode_t Permissions(const std::string& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode & 07777;
}

TMsSqlDBLogonOption SqlServerLogon() {
  TMsSqlDBLogonOption logon;
  logon.Server = "db\\SQLEXPRESS";
  logon.Port = "1433";
  logon.Database = "Sales";
  logon.Authentication = "SQL Server Authentication";
  logon.Username = "sa";
  // The password holds a single quote, a double quote and a dollar sign, so the quoting and
  // masking tests meet all three.
  logon.Password = "pa'ss\"w$rd";
  return logon;
}

TMysqlDBLogonOption MysqlLogon() {
  TMysqlDBLogonOption logon;
  logon.Server = "127.0.0.1";
  logon.Port = "3306";
  logon.Database = "shop";
  logon.Username = "loader";
  logon.Password = "my secret";
  logon.UseUnicode = "True";
  return logon;
}

class BatchFileTest : public ::testing::Test {
protected:
  // Each test starts from the default pass phrase, so EncryptPassword in the test gives the same
  // text the code under test writes.
  void SetUp() override { ResetPasswordPassPhrase(); }

  // Paths with a blank, both quotes, a dollar sign and a command
  // substitution in them.
  std::string Folder() const {
    // If any part of this name were expanded by a shell, the paths the tests compare would no
    // longer match. Repeated calls return the same existing folder.
    const std::string folder = folders_.Root() + "/it's a \"dir\" $HOME `id`";
    std::filesystem::create_directories(folder);
    return folder;
  }

  test::IsolatedUserFolders folders_;
};

// Validation order: the logons come first, then session, log and batch file. "logon first" has
// empty paths but expects the target's Username error. The "all set" case shows that a missing
// target logon is accepted.
TEST_F(BatchFileTest, ValidationChecksTheLogonsBeforeThePaths) {
  TMysqlDBLogonOption incompleteTarget;
  TMsSqlDBLogonOption source = SqlServerLogon();
  const struct {
    const char* name;
    TDBLogonOption* source;
    TDBLogonOption* target;
    const char* sessionFile;
    const char* logFile;
    const char* batchFile;
    const char* error;  // "" when valid
  } cases[] = {
      {"all set", &source, nullptr, "a.uld", "a.log", "a.sh", ""},
      {"no session file", nullptr, nullptr, "", "", "", "Please enter sessoin file name."},
      {"no log file", nullptr, nullptr, "a.uld", "", "a.sh", "Please enter log file name."},
      {"no batch file", nullptr, nullptr, "a.uld", "a.log", "", "Please enter batch file name."},
      {"logon first", &source, &incompleteTarget, "", "", "", "Please enter Username."},
  };
  for (const auto& c : cases) {
    TLogonBatchOptions options;
    options.SourceLogonOption = c.source;
    options.TargetLogonOption = c.target;
    options.SessionFile = c.sessionFile;
    options.LogFile = c.logFile;
    options.BatchFile = c.batchFile;
    // An empty expected error means Validate must return true.
    EXPECT_EQ(options.Validate(), *c.error == '\0') << c.name;
    EXPECT_EQ(options.ErrorMessage, c.error) << c.name;
  }
  TLogonBatchOptions rejected;
  // CreateBatchFile on default options is expected to throw the first validation message instead
  // of writing anything.
  EXPECT_EQ(test::Message([&] { rejected.CreateBatchFile(); }), "Please enter sessoin file name.");
}

TEST_F(BatchFileTest, TheScriptPassesEveryPathToTheProgramExactly) {
  const std::string folder = Folder();
  const std::string program = folder + "/print 'args'.sh";
  test::WriteBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\"\n");
  ::chmod(program.c_str(), 0700);

  TLogonBatchOptions options;
  options.ProgramPath = program;
  options.SessionFile = folder + "/s 'q' \"d\" $PATH.uld";
  options.LogFile = folder + "/l $(touch pwned) 'x'.log";
  options.BatchFile = folder + "/run it.sh";
  options.CreateBatchFile();

  const std::string script = test::ReadBytes(options.BatchFile);
  // The script must be exactly two LF-terminated lines, the shebang and one command, with no
  // carriage returns.
  EXPECT_TRUE(script.starts_with("#!/bin/sh\n")) << script;
  EXPECT_EQ(script.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 2);
  // Only the values are quoted; session= and logfile= stay outside the quotes, and sh joins each
  // into one word. Two blanks follow the program.
  EXPECT_EQ(script.substr(script.find('\n') + 1),
            TBatchOptions::ShellQuote(program) + "  session=" + TBatchOptions::ShellQuote(options.SessionFile) +
                " logfile=" + TBatchOptions::ShellQuote(options.LogFile) + "\n");
  EXPECT_EQ(Permissions(options.BatchFile) & S_IXUSR, S_IXUSR);

  // The script is run from the root, not from its own folder. The expected output is the program
  // path as $0, then 2, then the two arguments exactly as given.
  EXPECT_EQ(RunWithSh(options.BatchFile, folders_.Root(), folders_.Root() + "/out.txt"),
            program + "\n2\nsession=" + options.SessionFile + "\nlogfile=" + options.LogFile + "\n");
  // The working directory is the root, so if $(touch pwned) in the log path had been run, the file
  // would exist there.
  EXPECT_FALSE(std::filesystem::exists(folders_.Root() + "/pwned"));
}

// Quoting wraps the text in single quotes and turns each ' into '\''. For example, '' gives ' +
// '\'' + '\'' + ', that is ''\'''\'''. An empty text gives ''.
TEST_F(BatchFileTest, ShellQuoting) {
  const struct {
    const char* text;
    const char* quoted;
  } cases[] = {
      {"", "''"},
      {"/a b/c", "'/a b/c'"},
      {"it's", "'it'\\''s'"},
      {"''", "''\\'''\\'''"},
      {"$x `y` \"z\" \\n", "'$x `y` \"z\" \\n'"},
  };
  for (const auto& c : cases) EXPECT_EQ(TBatchOptions::ShellQuote(c.text), c.quoted) << c.text;
}

TEST_F(BatchFileTest, AnExistingBatchFileIsReplacedAndMadeRunnable) {
  const std::string batch = folders_.Root() + "/old.sh";
  // The old text is longer and uses CRLF, so any leftover bytes or line ending would show in the
  // comparison below.
  test::WriteBytes(batch, "echo a much longer old content that must not survive\r\n");
  ::chmod(batch.c_str(), 0640);
  TLogonBatchOptions options;
  options.ProgramPath = "/opt/larkspan/bin/larkspan";
  options.SessionFile = "/s/a.uld";
  options.LogFile = "/s/a.log";
  options.BatchFile = batch;
  options.CreateBatchFile();
  EXPECT_EQ(test::ReadBytes(batch),
            "#!/bin/sh\n'/opt/larkspan/bin/larkspan'  session='/s/a.uld' logfile='/s/a.log'\n");
  // A file that was 0640 is expected to end up 0750, with execute added for owner and group.
  EXPECT_EQ(Permissions(batch), 0750u);

  options.BatchFile = folders_.Root() + "/missing folder/a.sh";
  // A batch file whose parent folder does not exist is expected to fail with an error containing
  // "Cannot create batch file".
  EXPECT_NE(test::Message([&] { options.CreateBatchFile(); }).find("Cannot create batch file"), std::string::npos);
}

TEST_F(BatchFileTest, TheRunningProgramIsTheDefault) {
  TLogonBatchOptions options;
  // With no ProgramPath set, the program path falls back to the running executable, resolved
  // through /proc/self/exe; rfind at position 0 tests the text's start.
  EXPECT_EQ(options.GetProgramPath(), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(options.GetBatchText().rfind("#!/bin/sh\n" + TBatchOptions::ShellQuote(options.GetProgramPath()) + "  ", 0),
            0u);
}

TEST_F(BatchFileTest, LogonSectionsReadBackWithTheirPasswordsProtected) {
  // The session file already holds SessionType, which must survive the logon sections being added.
  const std::string session = test::WriteLoadSection(Folder() + "/a.uld", "SessionType=TableToTable\r\n");
  TMsSqlDBLogonOption source = SqlServerLogon();
  TMysqlDBLogonOption target = MysqlLogon();
  TLogonBatchOptions options;
  options.SourceLogonOption = &source;
  options.TargetLogonOption = &target;
  options.SessionFile = session;
  options.LogFile = TBatchOptions::ProposedLogFile(session);
  options.BatchFile = TBatchOptions::ProposedBatchFile(session);
  options.ProgramPath = "/usr/bin/larkspan";
  options.CreateBatchFile();

  EXPECT_EQ(test::LoadKey(session, "SessionType"), "TableToTable");
  const std::string bytes = test::ReadBytes(session);
  // Neither plain password may appear anywhere in the raw file; each section holds EncryptPassword
  // of it instead.
  EXPECT_EQ(bytes.find(source.Password), std::string::npos);
  EXPECT_EQ(bytes.find(target.Password), std::string::npos);
  const TMyIniFile ini(session);
  EXPECT_EQ(ini.ReadString("SourceDB", "Password", ""), EncryptPassword(source.Password));
  EXPECT_EQ(ini.ReadString("TargetDB", "Password", ""), EncryptPassword(target.Password));

  TMsSqlDBLogonOption loadedSource;
  // Loading the section back is expected to decrypt the password to the original.
  loadedSource.LoadFromIni(session, "SourceDB");
  EXPECT_EQ(loadedSource.Server, source.Server);
  EXPECT_EQ(loadedSource.Database, source.Database);
  EXPECT_EQ(loadedSource.Authentication, source.Authentication);
  EXPECT_EQ(loadedSource.Username, source.Username);
  EXPECT_EQ(loadedSource.Password, source.Password);
  TMysqlDBLogonOption loadedTarget;
  loadedTarget.LoadFromIni(session, "TargetDB");
  // Comparing the whole parameter text checks every Mysql field at once, UseUnicode included.
  EXPECT_EQ(loadedTarget.GetCmdLineParams(), target.GetCmdLineParams());
}

TEST_F(BatchFileTest, ProposedFilesFollowTheSessionFile) {
  EXPECT_EQ(TBatchOptions::ProposedLogFile("/s/a.uld"), "/s/a.log");
  EXPECT_EQ(TBatchOptions::ProposedBatchFile("/s/a.uld"), "/s/a.sh");
  // Only the file name's extension counts: the dot in "s.d" is kept, and a name without an
  // extension gets .sh appended.
  EXPECT_EQ(TBatchOptions::ProposedBatchFile("/s.d/a b"), "/s.d/a b.sh");
}

// With no known password, the text from the first password=" up to the next quote becomes six
// asterisks. A missing closing quote masks to the end and adds one. A known password is found and
// masked whole, so a user name holding password=" is left alone.
TEST(LogonBatchOptions, MaskPassword) {
  // The expected masked text shows the field order this produces: username, password, server,
  // port, database, auth.
  const std::string params = SqlServerLogon().GetCmdLineParams();
  const struct {
    const char* name;
    std::string text;
    std::string password;
    std::string masked;
  } cases[] = {
      {"SQL Server parameters", " mssql_username=\"sa\" mssql_password=\"s3cr3t\" mssql_server=\"db\"", "",
       " mssql_username=\"sa\" mssql_password=\"******\" mssql_server=\"db\""},
      {"only the first occurrence", "password=\"a\" password=\"b\"", "", "password=\"******\" password=\"b\""},
      {"no password", " mysql_server=\"db\"", "", " mysql_server=\"db\""},
      {"no closing quote", "x password=\"abc", "", "x password=\"******\""},
      // A known password is masked whole, quotes inside included.
      {"password with a double quote", params, "pa'ss\"w$rd",
       " mssql_username=\"sa\" mssql_password=\"******\" mssql_server=\"db\\SQLEXPRESS\" mssql_port=\"1433\" "
       "mssql_database=\"Sales\" mssql_auth=\"SQL Server Authentication\""},
      {"user name holding the word", " mysql_username=\"password=\"\" mysql_password=\"pw\"", "pw",
       " mysql_username=\"password=\"\" mysql_password=\"******\""},
  };
  for (const auto& c : cases) EXPECT_EQ(TLogonBatchOptions::MaskPassword(c.text, c.password), c.masked) << c.name;
}

TEST(LogonBatchOptions, DisplayNamesAndParameterTextsShowNoPassword) {
  TMsSqlDBLogonOption source = SqlServerLogon();
  TMysqlDBLogonOption target = MysqlLogon();
  TLogonBatchOptions options;
  // With no logons set, both texts are empty rather than failing.
  EXPECT_EQ(options.GetSourceDisplayName() + options.GetTargetParamsText(), "");
  options.SourceLogonOption = &source;
  options.TargetLogonOption = &target;
  EXPECT_EQ(options.GetSourceDisplayName(), "SQL Server");
  EXPECT_EQ(options.GetTargetDisplayName(), "Mysql");
  EXPECT_EQ(options.GetSourceParamsText().find("w$rd"), std::string::npos) << options.GetSourceParamsText();
  EXPECT_EQ(options.GetTargetParamsText(),
            " mysql_username=\"loader\" mysql_password=\"******\" mysql_server=\"127.0.0.1\" "
            "mysql_database=\"shop\" mysql_port=\"3306\" mysql_unicode=\"True\"");
}

// Records what the batch file creator asked of its dialog.
struct RecordingDialog : TBatchDialog {
  // The dialog owns the options the factory hands it.
  std::unique_ptr<TLogonBatchOptions> options;
  std::vector<std::string>* calls = nullptr;
  void SetSessionFile(const std::string& fileName) override { calls->push_back("session " + fileName); }
  bool Execute() override {
    // Records the batch type and whether the options carry a source logon.
    calls->push_back("execute " + options->BatchType + (options->SourceLogonOption ? " with source" : ""));
    return true;
  }
};

TEST(LogonBatchFileCreator, HandsItsLogonsToEveryDialog) {
  TMsSqlDBLogonOption source = SqlServerLogon();
  TLogonBatchFileCreator creator;
  // Without a dialog factory, showing the dialog throws this message.
  EXPECT_EQ(test::Message([&] { creator.ShowBatchDialog(); }),
            "TLogonBatchFileCreator.CreateDialog: no batch file dialog");

  creator.SourceLogonOption = &source;
  std::vector<std::string> calls;
  creator.SetDialogFactory([&](std::unique_ptr<TLogonBatchOptions> options) {
    auto dialog = std::make_unique<RecordingDialog>();
    dialog->options = std::move(options);
    dialog->calls = &calls;
    return dialog;
  });
  EXPECT_TRUE(creator.ShowBatchDialogFor("/s/a.uld"));
  // The dialog is expected to see "task" although "Task" is set here, and "session" when nothing
  // was set.
  creator.BatchType = "Task";
  EXPECT_TRUE(creator.ShowBatchDialog());
  EXPECT_EQ(calls, (std::vector<std::string>{"session /s/a.uld", "execute session with source",
                                              "execute task with source"}));

  // New options share the creator's logon objects by pointer; the unset target stays null.
  const auto options = creator.NewBatchOptions();
  EXPECT_EQ(options->SourceLogonOption, &source);
  EXPECT_EQ(options->TargetLogonOption, nullptr);
}

}  // namespace
}  // namespace larkspan

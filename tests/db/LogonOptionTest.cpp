/*
 * Exercises how SQL Server and MySQL logon options save to and load from the registry, ini
 * sections and command-line parameters. It also covers how they validate and apply themselves to a
 * connection. Each test runs in isolated user folders and starts with the password pass phrase
 * reset, so encrypted passwords compare the same every time. Saved entries are keyed by a
 * connection name, and each load reads them back into a fresh option object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "common/FileReplacements.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "db/UPasswordCipher.h"
#include "db/mssql/UMsSqlDBLogonOption.h"
#include "db/mysql/UMysqlDBLogonOption.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/data/Connection.h"

namespace larkspan {
namespace {

class LogonOptionTest : public ::testing::Test {
protected:
  // Resetting before each test keeps a pass phrase set by an earlier test from changing the
  // encrypted text compared below.
  void SetUp() override { ResetPasswordPassPhrase(); }
  test::IsolatedUserFolders folders_;
};

TEST_F(LogonOptionTest, RegistryEntryRoundTripsWithInstanceNamesEscaped) {
  TMsSqlDBLogonOption saved;
  saved.Server = "host\\SQLEXPRESS";
  saved.Port = "1433";
  saved.Database = "Northwind";
  saved.Authentication = "SQL Server Authentication";
  saved.Username = "sa";
  saved.Password = "s3cr3t";
  saved.SavePassword = true;
  const std::string name = "sa@host\\SQLEXPRESS:1433:Northwind";
  saved.SaveToRegistry(name);

  // The backslash in the name becomes // in the key, so the instance name stays one key level.
  EXPECT_EQ(saved.GetEntryKey(name), "Software\\Tavorin\\SqlServerList\\sa@host//SQLEXPRESS:1433:Northwind");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(saved.GetEntryKey(name), false));
  // The stored password is the encrypted form, and it compares equal because encryption with a
  // fixed pass phrase gives the same text.
  EXPECT_EQ(registry.ReadString("Password"), EncryptPassword("s3cr3t"));
  // Value names are expected in this exact order.
  EXPECT_EQ(registry.GetValueNames(),
            (std::vector<std::string>{"Save Password", "PasswordEncrypted", "Password", "UseUnicode",
                                      "UseSSH", "Server", "Port", "Authentication", "Username",
                                      "Database"}));

  TMsSqlDBLogonOption loaded;
  loaded.LoadFromRegistry(name);
  EXPECT_EQ(loaded.Server, "host\\SQLEXPRESS");
  EXPECT_EQ(loaded.Password, "s3cr3t");
  EXPECT_TRUE(loaded.SavePassword);
  // UseUnicode was never set and loads as False.
  EXPECT_EQ(loaded.UseUnicode, "False");

  // An entry written by an older version with the other escape form.
  registry.OpenKey("Software\\Tavorin\\SqlServerList\\x@a_$slash$_b", true);
  // The older _$slash$_ escape decodes to a backslash as well, and LastTime is not returned as a
  // name.
  registry.OpenKey("Software\\Tavorin\\SqlServerList\\LastTime", true);
  const TStringList names = loaded.GetRecentNames();
  EXPECT_GE(names.IndexOf("sa@host\\SQLEXPRESS:1433:Northwind"), 0);
  EXPECT_GE(names.IndexOf("x@a\\b"), 0);
  EXPECT_LT(names.IndexOf("LastTime"), 0);

  // The last name is stored per role, so Dest stays empty after Source is set.
  loaded.SetLastName(name, "Source");
  EXPECT_EQ(loaded.GetLastName("Source"), name);
  EXPECT_EQ(loaded.GetLastName("Dest"), "");
}

TEST_F(LogonOptionTest, WindowsAuthenticationEntriesKeepNoCredentials) {
  TMsSqlDBLogonOption option;
  option.Server = "host";
  option.Database = "db";
  option.Authentication = "Windows Authentication";
  option.Username = "me";
  option.Password = "typed anyway";
  option.SavePassword = true;
  option.SaveToRegistry("host:db");
  TRegistry registry;
  registry.OpenKey(option.GetEntryKey("host:db"), false);
  // Under Windows authentication the save drops the typed username and password and clears Save
  // Password.
  EXPECT_EQ(registry.ReadString("Username"), "");
  EXPECT_EQ(registry.ReadString("Password"), "");
  EXPECT_FALSE(registry.ReadBool("Save Password"));
}

TEST_F(LogonOptionTest, MysqlEntryWithTunnelAndMissingValues) {
  TMysqlDBLogonOption option;
  option.Server = "db.internal";
  option.Port = "3307";
  option.Username = "u";
  option.Password = "p";
  option.UseUnicode = "true";
  option.UseSSH = true;
  option.SSHOption.SSHHost = "bastion";
  option.SSHOption.SSHPort = 2222;
  option.SSHOption.SSHUserName = "tunnel";
  option.SSHOption.SSHPassword = "ssh-pass";
  option.SSHOption.SSHSavePassword = true;
  option.SaveToRegistry("entry");

  TMysqlDBLogonOption loaded;
  loaded.LoadFromRegistry("entry");
  EXPECT_EQ(loaded.Port, "3307");
  // UseUnicode saved as "true" loads as "True".
  EXPECT_EQ(loaded.UseUnicode, "True");
  EXPECT_TRUE(loaded.UseSSH);
  EXPECT_EQ(loaded.SSHOption.SSHHost, "bastion");
  EXPECT_EQ(loaded.SSHOption.SSHPort, 2222);
  // The SSH password is restored because SSHSavePassword was set.
  EXPECT_EQ(loaded.SSHOption.SSHPassword, "ssh-pass");
  EXPECT_EQ(loaded.Password, "");  // SavePassword was false

  // Without "UseUnicode" the text reads "0"; without "Port" the read fails.
  TRegistry registry;
  registry.OpenKey(option.GetEntryKey("bare"), true);
  registry.WriteString("Server", "x");
  TMysqlDBLogonOption bare;
  try {
    // The load throws on the missing Port. Values read before the failure stay on the object.
    bare.LoadFromRegistry("bare");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'Port'");
  }
  EXPECT_EQ(bare.UseUnicode, "0");

  option.Port = "33x";
  // A port that is not a number is rejected on save with invalid_argument.
  EXPECT_THROW(option.SaveToRegistry("bad port"), std::invalid_argument);
}

TEST_F(LogonOptionTest, IniSectionKeepsThePasswordWhateverSavePasswordSays) {
  const std::string file = folders_.Root() + "/session.uld";
  TMysqlDBLogonOption option;
  option.Server = "127.0.0.1";
  option.Username = "u";
  option.Password = "pä'ss";
  option.SavePassword = false;
  option.Database = "shop";
  option.UseUnicode = "1";
  // SaveToIni writes the password even though SavePassword is false.
  option.SaveToIni(file, "TargetDB");

  const TMyIniFile ini(file);
  EXPECT_EQ(ini.ReadSection("TargetDB"),
            (std::vector<std::string>{"SavePassword", "PasswordEncrypted", "Password", "UseUnicode",
                                      "UseSSH", "DBType", "Server", "Port", "Username", "Database"}));
  EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Mysql");
  EXPECT_EQ(ini.ReadString("TargetDB", "SavePassword", ""), "0");
  // The password is stored encrypted and decrypts back with its non-ASCII letter and quote intact.
  EXPECT_EQ(DecryptPassword(ini.ReadString("TargetDB", "Password", "")), "pä'ss");

  TMysqlDBLogonOption loaded;
  loaded.LoadFromIni(file, "TargetDB");
  EXPECT_EQ(loaded.Password, "pä'ss");
  // No port was set, and the loaded option holds 3306.
  EXPECT_EQ(loaded.Port, "3306");
  EXPECT_EQ(loaded.UseUnicode, "True");

  // Defaults of a sparse section.
  TMsSqlDBLogonOption sparse;
  // Appends a section with only Server and UseSSH, so the rest comes from defaults: port 1433, SSH
  // port 22 and UseUnicode False.
  std::ofstream(file, std::ios::app) << "[SourceDB]\r\nServer=s\r\nUseSSH=1\r\n";
  sparse.LoadFromIni(file, "SourceDB");
  EXPECT_EQ(sparse.Port, "1433");
  EXPECT_TRUE(sparse.UseSSH);
  EXPECT_EQ(sparse.SSHOption.SSHPort, 22);
  EXPECT_EQ(sparse.UseUnicode, "False");
}

// Saving a logon writes its many values in one replacement of the file,
// for both kinds, with and without a tunnel.
TEST_F(LogonOptionTest, ASaveIsOneWriteOfTheFile) {
  const auto mssql = [] {
    auto option = std::make_unique<TMsSqlDBLogonOption>();
    option->Server = "host\\SQLEXPRESS";
    option->Database = "db";
    option->Authentication = "SQL Server Authentication";
    option->Username = "sa";
    option->Password = "pw";
    return option;
  };
  const auto mysqlOverSsh = [] {
    auto option = std::make_unique<TMysqlDBLogonOption>();
    option->Server = "127.0.0.1";
    option->Username = "u";
    option->Password = "pw";
    option->UseSSH = true;
    option->SSHOption.SSHHost = "bastion";
    option->SSHOption.SSHUserName = "t";
    option->SSHOption.SSHPassword = "sp";
    return option;
  };
  const std::pair<const char*, std::function<std::unique_ptr<TDBLogonOption>()>> cases[] = {
      {"SQL Server", mssql}, {"MySQL over SSH", mysqlOverSsh}};
  const std::string file = folders_.Root() + "/session.uld";
  std::filesystem::create_directories(folders_.Root() + "/config/larkspan");
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    const auto option = make();
    // The file is reset before each case, so the count covers only this save.
    test::WriteBytes(file, "[Load]\r\nConvertType=TableToTable\r\n");
    // Counts replacements of the file from here on. A count of one means all ten or more values
    // went out in a single write.
    test::FileReplacements iniWrites(file);
    option->SaveToIni(file, "SourceDB");
    EXPECT_EQ(iniWrites.Count(), 1);
    EXPECT_GE(TMyIniFile(file).ReadSection("SourceDB").size(), 10u);

    // The same single-write check for the registry's store file.
    test::FileReplacements settingsWrites(TRegistry::StoreFileName());
    option->SaveToRegistry("entry");
    EXPECT_EQ(settingsWrites.Count(), 1);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(option->GetEntryKey("entry"), false));
    EXPECT_GE(registry.GetValueNames().size(), 10u);
  }
}

TEST_F(LogonOptionTest, CommandLineParameters) {
  struct Case {
    TStringList params;
    std::string authentication;
    std::string appliedOption;
  };
  // mssql_ keys win over plain ones, and an empty mssql_auth falls back to auth. The mssql_auth
  // value is lower-cased, so only "server" or the exact "SQL Server Authentication" applies as
  // auServer.
  const Case cases[] = {
      {{"mssql_auth=server"}, "server", "auServer"},
      {{"mssql_auth=SQL Server Authentication"}, "sql server authentication", "auWindows"},
      {{"auth=SQL Server Authentication"}, "SQL Server Authentication", "auServer"},
      {{"mssql_auth=", "auth=server"}, "server", "auServer"},
      {{"auth=Windows Authentication"}, "Windows Authentication", "auWindows"},
  };
  for (const auto& c : cases) {
    TMsSqlDBLogonOption option;
    TStringList params = c.params;
    // The server value is trimmed, and the prefixed key wins over server=ignored.
    params.Add("mssql_server= host ");
    params.Add("server=ignored");
    params.Add("username=sa");
    params.Add("mssql_password=pw");
    option.LoadFromParams(params);
    EXPECT_EQ(option.Authentication, c.authentication);
    EXPECT_EQ(option.Server, "host");
    EXPECT_EQ(option.Username, "sa");
    data::TConnection connection;
    option.ApplyToConnection(connection);
    EXPECT_EQ(connection.SpecificOptions["Authentication"], c.appliedOption) << c.params.Join(" ");
    // With no port given, the connection gets 1433.
    EXPECT_EQ(connection.Port, 1433);
    // The username reaches the connection only under server authentication.
    EXPECT_EQ(connection.Username, c.appliedOption == "auServer" ? "sa" : "");
  }
  TMysqlDBLogonOption mysql;
  mysql.LoadFromParams({"mysql_username=u", "password=p", "server=h", "mysql_port=33", "unicode=TRUE"});
  // unicode=TRUE is stored lower-cased as true.
  EXPECT_EQ(mysql.UseUnicode, "true");
  // Each value is written quoted under its mysql_ key, including the empty database.
  EXPECT_EQ(mysql.GetCmdLineParams(),
            " mysql_username=\"u\" mysql_password=\"p\" mysql_server=\"h\" mysql_database=\"\" "
            "mysql_port=\"33\" mysql_unicode=\"true\"");
}

TEST_F(LogonOptionTest, ValidationMessagesAndConnectionNames) {
  TMsSqlDBLogonOption mssql;
  // Validate reports the first missing field, checking Server, then Database, then Authentication.
  EXPECT_FALSE(mssql.Validate());
  EXPECT_EQ(mssql.ErrorMessage, "Please choose Server.");
  mssql.Server = "s";
  mssql.Validate();
  EXPECT_EQ(mssql.ErrorMessage, "Please choose Database.");
  mssql.Database = "d";
  mssql.Validate();
  EXPECT_EQ(mssql.ErrorMessage, "Please choose Authentication.");
  mssql.Authentication = "server";
  EXPECT_TRUE(mssql.Validate());

  TMysqlDBLogonOption mysql;
  // Each step fixes the previous complaint and expects the next one. An empty Port is rejected.
  const std::pair<std::function<void()>, const char*> steps[] = {
      {[] {}, "Please enter Username."},
      {[&] { mysql.Username = "u"; }, "Please enter Server (hostname or ip)."},
      {[&] { mysql.Server = "h"; mysql.Port = ""; }, "Please enter Port."},
  };
  for (const auto& [change, message] : steps) {
    change();
    EXPECT_FALSE(mysql.Validate());
    EXPECT_EQ(mysql.ErrorMessage, message);
  }
  // A MySQL account may have no password: the server decides.
  mysql.Port = "3306";
  EXPECT_TRUE(mysql.Validate()) << mysql.ErrorMessage;

  data::TConnection connection;
  connection.Username = "u";
  connection.Server = "h";
  connection.Port = 3306;
  // The name is username@server:port, with :database added only when the connection has one.
  EXPECT_EQ(mysql.GetConnectionName(connection), "u@h:3306");
  connection.Database = "db";
  EXPECT_EQ(mysql.GetConnectionName(connection), "u@h:3306:db");
  mysql.UseSSH = true;
  mysql.Port = "3306";
  mysql.Database = "db";
  mysql.SSHOption.SSHHost = "bastion";
  // With SSH on, the name starts with SSH and uses the SSH host in place of the server.
  EXPECT_EQ(mysql.GetConnectionName(connection), "SSH u@bastion:3306:db");
  // UseSSH prints as -1 for true, and UseUnicode, never set here, prints empty.
  EXPECT_EQ(mysql.GetLogText(), "DBType: Mysql, UseSSH: -1, UseUnicode: ");
}

}  // namespace
}  // namespace larkspan

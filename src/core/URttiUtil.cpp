/*
 * Holds the name-to-factory registry behind TRttiUtil and the text mappings between database kind
 * names. Registration fills a function-local static map, and CreateObject looks a name up and
 * calls its factory, logging and raising on a miss. GetKindClassName combines GetShortDBType with
 * a role to build the registered name of a kind's class.
 */
#include "core/URttiUtil.h"

#include <map>

#include "log/ULog.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

std::map<std::string, TRttiUtil::TFactory>& Registry() {
  static std::map<std::string, TRttiUtil::TFactory> registry;
  return registry;
}

}  // namespace

// Example: "TMsSqlDBHelper" gives "UMsSqlDBHelper.TMsSqlDBHelper"; a name without a leading T
// keeps its whole text after the "U".
std::string TRttiUtil::QualifiedName(std::string_view className) {
  std::string_view bare = className.starts_with('T') ? className.substr(1) : className;
  return "U" + std::string(bare) + "." + std::string(className);
}

void TRttiUtil::RegisterType(const std::string& qualifiedName, TFactory factory) {
  // Registering the same name again replaces the earlier factory.
  Registry()[qualifiedName] = factory;
}

bool TRttiUtil::IsRegistered(const std::string& qualifiedName) {
  return Registry().contains(qualifiedName);
}

std::unique_ptr<TObject> TRttiUtil::CreateObject(const std::string& qualifiedName) {
  const auto it = Registry().find(qualifiedName);
  if (it == Registry().end()) {
    const std::string message = "Can not find class type: " + qualifiedName;
    TLog::GetGlobalLogger().Error(message);
    throw std::runtime_error(message);
  }
  return it->second();
}

std::string GetShortDBType(std::string_view text) {
  const std::string lower = AsciiLower(text);
  // Matching is case-insensitive on substrings, so "Microsoft SQL Server" gives "MsSql"; the
  // checks run in this order and the first match wins.
  if (lower.find("postgres") != std::string::npos) return "Postgres";
  if (lower.find("sql server") != std::string::npos) return "MsSql";
  if (lower.find("mysql") != std::string::npos) return "Mysql";
  if (lower.find("sqlite") != std::string::npos) return "Sqlite";
  if (lower.find("dbf") != std::string::npos) return "DBF";
  return std::string(text);
}

std::string GetProviderName(std::string_view shortName) {
  if (shortName == "MsSql") return "SQL Server";
  if (shortName == "Mysql") return "MySQL";
  if (shortName == "Postgres") return "PostgreSQL";
  if (shortName == "Sqlite") return "SQLite";
  return std::string(shortName);
}

std::string GetKindFromPrefix(std::string_view prefix) {
  if (prefix == "My") return "Mysql";
  if (prefix == "Ora") return "Oracle";
  if (prefix == "PG") return "Postgres";
  if (prefix == "Sql") return "MsSql";
  if (prefix == "Mdb") return "Access";
  return std::string(prefix);
}

std::string GetKindClassName(std::string_view kind, std::string_view role) {
  const std::string shortName = GetShortDBType(kind);
  // Example: kind "SQL Server" with role "DBHelper" gives "UMsSqlDBHelper.TMsSqlDBHelper", the
  // same name TRttiUtil::Register builds for class TMsSqlDBHelper.
  return "U" + shortName + std::string(role) + ".T" + shortName + std::string(role);
}

}  // namespace larkspan

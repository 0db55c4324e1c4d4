#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace larkspan {

// Finds classes by their unit-qualified names ("UMsSqlDBHelper.TMsSqlDBHelper")
// so that generic code never names a database kind. Kind units register
// their classes at start-up.
class TRttiUtil {
public:
  using TFactory = std::unique_ptr<TObject> (*)();

  static void RegisterType(const std::string& qualifiedName, TFactory factory);
  static bool IsRegistered(const std::string& qualifiedName);

  // Registers T under "U" + name without the T + "." + name.
  template <typename T>
  static void Register(std::string_view className) {
    RegisterType(QualifiedName(className), [] { return std::unique_ptr<TObject>(new T); });
  }

  // "Can not find class type: <name>" (logged at error level and raised)
  // when the name is unknown.
  static std::unique_ptr<TObject> CreateObject(const std::string& qualifiedName);

  // Also checks the base class: "Cast Error: TObject to <expected>, Real
  // type: <class name>".
  template <typename T>
  static std::unique_ptr<T> CreateObjectOf(const std::string& qualifiedName,
                                           std::string_view expectedType) {
    std::unique_ptr<TObject> object = CreateObject(qualifiedName);
    return CheckedCast<T>(std::move(object), "TObject", expectedType);
  }

  template <typename T>
  static std::unique_ptr<T> CheckedCast(std::unique_ptr<TObject> object, std::string_view sourceType,
                                        std::string_view expectedType) {
    if (auto* typed = dynamic_cast<T*>(object.get())) {
      object.release();
      return std::unique_ptr<T>(typed);
    }
    throw std::runtime_error("Cast Error: " + std::string(sourceType) + " to " +
                             std::string(expectedType) + ", Real type: " +
                             std::string(object ? object->ClassName() : "nil"));
  }

  static std::string QualifiedName(std::string_view className);
};

// The short kind name used in class names: "MsSql" for any text holding
// "sql server", "Mysql" for "mysql", "Postgres", "Sqlite", "DBF"; other texts
// come back unchanged.
std::string GetShortDBType(std::string_view text);
// The provider name of a short kind name ("SQL Server", "MySQL", ...).
std::string GetProviderName(std::string_view shortName);
// "My" -> "Mysql", "Sql" -> "MsSql", "PG" -> "Postgres", "Ora" -> "Oracle",
// "Mdb" -> "Access"; others unchanged.
std::string GetKindFromPrefix(std::string_view prefix);
// "U" + short kind + role + ".T" + short kind + role.
std::string GetKindClassName(std::string_view kind, std::string_view role);

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>

#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogon.h"
#include "db/ULogonOption.h"
#include "db/USqlExecutor.h"

namespace larkspan {

// Everything per database kind for one side (source or target): the logon
// with its connection, the dictionary and the SQL executor on that
// connection. The class operations create kind classes by name, so generic
// code never names a kind; Kind may be a short name or a provider name.
class TDBObjectFactory {
public:
  explicit TDBObjectFactory(std::string dbType);
  ~TDBObjectFactory();
  TDBObjectFactory(const TDBObjectFactory&) = delete;
  TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

  const std::string& GetDBType() const { return dbType_; }
  TDBDictionary& GetDBDictionary() { return *dictionary_; }
  TDBLogon& GetDBLogon() { return *logon_; }
  TSqlExecutor& GetSqlExecutor() { return *executor_; }
  data::TConnection& GetConnection() { return logon_->GetConnection(); }

  static std::unique_ptr<data::TConnection> NewConnection(const std::string& kind);
  static std::unique_ptr<TDBDictionary> NewDBDictionary(data::TConnection& connection);
  static std::unique_ptr<TDBHelper> NewDBHelper(const std::string& kind);
  static std::unique_ptr<TDBLogonOption> NewDBLogonOption(const std::string& kind);
  static std::unique_ptr<TDBLogon> NewDBLogon(const std::string& kind);
  static std::unique_ptr<TSqlExecutor> NewSqlExecutor(data::TConnection& connection);

private:
  std::string dbType_;
  std::unique_ptr<TDBLogon> logon_;
  std::unique_ptr<TDBDictionary> dictionary_;
  std::unique_ptr<TSqlExecutor> executor_;
};

}  // namespace larkspan

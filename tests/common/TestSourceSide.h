#pragma once

#include <memory>

#include "common/TestConnections.h"
#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/mssql/UMsSqlDBClassInit.h"

namespace larkspan::test {

// The application's source side on the stand-in's test database, published
// for the lifetime of the object as the application publishes it: the
// per-kind object factory (connection, dictionary) and the convert factory
// (readers). No target side.
class TestSourceSide {
 public:
  TestSourceSide() {
    RegisterMsSqlDBClasses();
    RegisterMsSqlConvertClasses();
    TConvertGlobalStore::SetReadDateTimeAsText(true);
    factory_ = std::make_unique<TDBObjectFactory>("MsSql");
    ConnectMsSql(factory_->GetConnection(), MsSqlTestDatabase());
    convert_.SetConnection(&factory_->GetConnection());
    TDBGlobalStore::Set(factory_.get(), nullptr);
    TDBConvertGlobalStore::Set(&convert_, nullptr);
  }
  ~TestSourceSide() {
    TDBConvertGlobalStore::Set(nullptr, nullptr);
    TDBGlobalStore::Set(nullptr, nullptr);
  }
  TestSourceSide(const TestSourceSide&) = delete;
  TestSourceSide& operator=(const TestSourceSide&) = delete;

  TDBObjectFactory& Factory() { return *factory_; }
  data::TConnection& Connection() { return factory_->GetConnection(); }
  void Exec(const std::string& sql) { Connection().ExecSQL(sql); }

 private:
  std::unique_ptr<TDBObjectFactory> factory_;
  TDBConvertObjectFactory convert_;
};

}  // namespace larkspan::test

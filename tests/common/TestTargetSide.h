#pragma once

#include <memory>
#include <string>

#include "common/TestConnections.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "convert/session/UDBConvertGlobalStore.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/mysql/UMysqlDBClassInit.h"

namespace larkspan::test {

// The application's target side on the shared MariaDB, published for the
// lifetime of the object as the application publishes it: the per-kind
// object factory (connection, dictionary) and the convert factory
// (writers). A source side published before it stays published; declare it
// after a TestSourceSide, whose constructor clears the target.
class TestTargetSide {
 public:
  TestTargetSide() {
    RegisterMysqlDBClasses();
    RegisterMysqlConvertClasses();
    factory_ = std::make_unique<TDBObjectFactory>("Mysql");
    ConnectMysql(factory_->GetConnection());
    convert_.SetConnection(&factory_->GetConnection());
    TDBGlobalStore::Set(TDBGlobalStore::SourceDBObjectFactory(), factory_.get());
    TDBConvertGlobalStore::Set(TDBConvertGlobalStore::SourceConvertObjectFactory(), &convert_);
  }
  ~TestTargetSide() {
    TDBConvertGlobalStore::Set(TDBConvertGlobalStore::SourceConvertObjectFactory(), nullptr);
    TDBGlobalStore::Set(TDBGlobalStore::SourceDBObjectFactory(), nullptr);
  }
  TestTargetSide(const TestTargetSide&) = delete;
  TestTargetSide& operator=(const TestTargetSide&) = delete;

  TDBObjectFactory& Factory() { return *factory_; }
  data::TConnection& Connection() { return factory_->GetConnection(); }
  const std::string& Database() const { return factory_->GetConnection().Database; }
  void Exec(const std::string& sql) { Connection().ExecSQL(sql); }

 private:
  std::unique_ptr<TDBObjectFactory> factory_;
  TDBConvertObjectFactory convert_;
};

}  // namespace larkspan::test

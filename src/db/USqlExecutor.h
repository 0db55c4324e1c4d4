#pragma once

#include <string>

#include "platform/Object.h"

namespace larkspan {

namespace data {
class TConnection;
}

// Runs an SQL script (one or more statements) on a connection.
class TSqlExecutor : public TObject {
public:
  // True after a run without error; fails on the first failing statement
  // with that statement's error message (statements before it stay done).
  virtual bool Execute(const std::string& sql) = 0;
};

class TUniSqlExecutor : public TSqlExecutor {
public:
  LARKSPAN_CLASS_NAME(TUniSqlExecutor)

  void SetConnection(data::TConnection* connection) { connection_ = connection; }
  bool Execute(const std::string& sql) override;

private:
  data::TConnection* connection_ = nullptr;
};

}  // namespace larkspan

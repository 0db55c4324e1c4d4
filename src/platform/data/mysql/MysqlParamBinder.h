#pragma once

#include <mysql.h>

#include <cstdint>
#include <vector>

#include "platform/data/Driver.h"

namespace larkspan::data {

// Binds parameter values to a prepared statement for one execution. Texts
// and bytes are sent from the caller's strings without copying; the bind
// arrays are kept between executions, so binding allocates nothing once
// they have grown to the statement's parameter count. Values of
// kLongDataThreshold bytes or more are streamed in pieces ahead of the
// execution, keeping every packet small: only the server's
// max_allowed_packet then limits a single value's size.
class TMysqlParamBinder {
public:
  static constexpr std::size_t kLongDataThreshold = 256 * 1024;
  static constexpr std::size_t kLongDataPiece = 1024 * 1024;

  // The values must stay alive until the statement has executed.
  void Bind(MYSQL_STMT* statement, const std::vector<TParamValue>& params);

private:
  // Storage the binds point at for values that are not strings.
  struct TScalar {
    std::int64_t Integer = 0;
    double Float = 0;
    signed char Tiny = 0;
    unsigned long Length = 0;
  };

  std::vector<MYSQL_BIND> binds_;
  std::vector<TScalar> scalars_;
  std::vector<std::size_t> longValues_;
};

}  // namespace larkspan::data

/*
 * Fills one MYSQL_BIND per parameter, pointing strings at the caller's text and other values at
 * per-parameter scalar slots. It binds them all, then streams long values with
 * mysql_stmt_send_long_data.
 */
#include "platform/data/mysql/MysqlParamBinder.h"

#include <algorithm>

#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {
namespace {

// Binary types go as BLOB, which the server takes as bytes in no character
// set; texts as STRING in the connection's utf8mb4.
enum_field_types StringBufferType(const TParamValue& value) {
  // A Bytes value is BLOB whatever its DataType; a String value is BLOB only for a binary field
  // type.
  if (value.Kind == TParamValue::TKind::Bytes) return MYSQL_TYPE_BLOB;
  switch (value.DataType) {
    case TFieldType::ftBlob:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
      return MYSQL_TYPE_BLOB;
    default:
      return MYSQL_TYPE_STRING;
  }
}

}  // namespace

void TMysqlParamBinder::Bind(MYSQL_STMT* statement, const std::vector<TParamValue>& params) {
  const std::size_t count = params.size();
  binds_.resize(count);
  // Both arrays are sized before the loop, so no later resize moves the pointers taken into
  // scalars_ below.
  scalars_.resize(count);
  longValues_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const TParamValue& value = params[i];
    MYSQL_BIND& bind = binds_[i];
    TScalar& scalar = scalars_[i];
    // Cleared each time so that nothing from an earlier execution, such as a length pointer,
    // carries over.
    bind = MYSQL_BIND{};
    switch (value.Kind) {
      case TParamValue::TKind::Null:
        bind.buffer_type = MYSQL_TYPE_NULL;
        break;
      case TParamValue::TKind::String:
      case TParamValue::TKind::Bytes:
        bind.buffer_type = StringBufferType(value);
        if (value.Text.size() >= kLongDataThreshold) {
          // Left with only its type, because the value arrives through send_long_data; for
          // example, a 300 KB text is past the 256 KB threshold.
          longValues_.push_back(i);  // sent below, after binding
        } else {
          // The library only reads the buffer.
          bind.buffer = const_cast<char*>(value.Text.data());
          scalar.Length = value.Text.size();
          bind.buffer_length = scalar.Length;
          bind.length = &scalar.Length;
        }
        break;
      case TParamValue::TKind::Integer:
        scalar.Integer = value.Integer;
        // is_unsigned stays 0 from the reset, so the server reads the value as signed.
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &scalar.Integer;
        break;
      case TParamValue::TKind::Float:
        scalar.Float = value.Float;
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &scalar.Float;
        break;
      case TParamValue::TKind::Boolean:
        scalar.Tiny = value.Boolean ? 1 : 0;
        bind.buffer_type = MYSQL_TYPE_TINY;
        bind.buffer = &scalar.Tiny;
        break;
    }
  }
  if (mysql_stmt_bind_param(statement, binds_.data()) != 0) ThrowMysqlStatementError(statement);
  // Binding resets what was streamed before, so streaming comes after it.
  for (const std::size_t index : longValues_) {
    const std::string& text = params[index].Text;
    // A 2.5 MB value goes as pieces of 1 MB, 1 MB and 0.5 MB.
    for (std::size_t offset = 0; offset < text.size(); offset += kLongDataPiece) {
      const std::size_t piece = std::min(kLongDataPiece, text.size() - offset);
      if (mysql_stmt_send_long_data(statement, static_cast<unsigned>(index), text.data() + offset,
                                    static_cast<unsigned long>(piece)) != 0) {
        ThrowMysqlStatementError(statement);
      }
    }
  }
}

}  // namespace larkspan::data

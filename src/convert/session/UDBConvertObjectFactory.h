#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace larkspan {

class TDateFormatParser;
class TDBReader;
class TDBWriter;

namespace data {
class TConnection;
}

// The reader, writer and date format parser of one side's database kind,
// created by name ("U" + kind + role + ".T" + kind + role) so that the
// engine never names a kind.
class TDBConvertObjectFactory : public TObject {
public:
  LARKSPAN_CLASS_NAME(TDBConvertObjectFactory)

  // The side's connection (not owned).
  void SetConnection(data::TConnection* connection) { connection_ = connection; }
  data::TConnection* Connection() const { return connection_; }

  // The short kind name of the connection's provider ("MsSql", "Mysql").
  std::string GetConvertDBType() const;
  // The kind's reader ("DB2" gets the generic TUniDBReader), bound to the
  // connection and given the fetch size of TDBReadSettings. Fails with
  // "Cast Error: TObject to TDBReader, Real type: <class>" for another class.
  std::unique_ptr<TDBReader> CreateReader() const;
  // The kind's writer (for MySQL UMysqlWriter.TMysqlWriter), bound to the
  // connection; it must be a TUniDBWriter, else "Cast Error: TObject to
  // TDBWriter, Real type: <class>".
  std::unique_ptr<TDBWriter> CreateWriter() const;
  // The kind's date format parser; the generic one for an empty kind.
  static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind);

private:
  data::TConnection& RequireConnection() const;

  data::TConnection* connection_ = nullptr;
};

}  // namespace larkspan

/*
 * Creates the reader and writer for the connection's database kind from a class name derived from
 * the provider's short name. A connection must be set first, and both objects are bound to it
 * without owning it.
 */
#include "convert/session/UDBConvertObjectFactory.h"

#include <stdexcept>

#include "convert/read/UDBReadSettings.h"
#include "convert/read/UUniDBReader.h"
#include "convert/write/UUniDBWriter.h"
#include "core/URttiUtil.h"
#include "parse/UDateFormatParserFactory.h"
#include "platform/data/Connection.h"

namespace larkspan {

data::TConnection& TDBConvertObjectFactory::RequireConnection() const {
  // Every creator fails here with the same error before it looks up any class.
  if (!connection_) throw std::runtime_error("TDBConvertObjectFactory: no connection is set");
  return *connection_;
}

std::string TDBConvertObjectFactory::GetConvertDBType() const {
  return GetShortDBType(RequireConnection().ProviderName);
}

std::unique_ptr<TDBReader> TDBConvertObjectFactory::CreateReader() const {
  data::TConnection& connection = RequireConnection();
  const std::string kind = GetConvertDBType();
  std::unique_ptr<TDBReader> reader;
  if (kind == "DB2") {
    reader = std::make_unique<TUniDBReader>();
  } else {
    reader = TRttiUtil::CreateObjectOf<TDBReader>(GetKindClassName(kind, "Reader"), "TDBReader");
  }
  // Only readers derived from TUniDBReader are given the connection here.
  if (auto* uniReader = dynamic_cast<TUniDBReader*>(reader.get()))
    uniReader->SetConnection(&connection);
  // The fetch size from TDBReadSettings is applied to every reader, including the DB2 one.
  reader->SetFetchRows(TDBReadSettings::FetchRows());
  return reader;
}

std::unique_ptr<TDBWriter> TDBConvertObjectFactory::CreateWriter() const {
  data::TConnection& connection = RequireConnection();
  // CheckedCast throws when the created object is not a TUniDBWriter, so the SetConnection call
  // below always has such a writer.
  auto writer = TRttiUtil::CheckedCast<TUniDBWriter>(
      TRttiUtil::CreateObject(GetKindClassName(GetConvertDBType(), "Writer")), "TObject",
      "TDBWriter");
  writer->SetConnection(&connection);
  return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    std::string_view kind) {
  return NewDateFormatParser(kind);
}

}  // namespace larkspan

/*
 * Describes a database reader's source, and names its bad-records file from the schema and table
 * that the source options set.
 */
#include "convert/read/UDBReader.h"

#include "convert/read/UBadFileName.h"

namespace larkspan {

void TDBReader::GetDesc(std::string& text) const {
  // Any kind other than exactly "Table", including an empty kind, is described as a query.
  if (SourceKind != "Table") {
    text = "From Query: " + SQL;
  } else if (Schema.empty()) {
    text = "From Table: " + Table;
  } else {
    text = "From Table: " + Schema + "." + Table;
  }
}

void TDBReader::GetBadFileName(std::string& text) const {
  // Calling this creates the folder when it is missing.
  text = GetBadFileFolder() + MakeBadFileName(Schema, Table);
}

}  // namespace larkspan

#pragma once

#include <string>

#include "platform/data/Driver.h"

namespace larkspan::data {

// Answers the metadata kinds of TDriverConnection::GetMetaData from
// INFORMATION_SCHEMA through statement, with the restrictions passed as
// parameters. MySQL has no schemas inside a database: the restriction's
// Schema, or else its Catalog, names the database; with neither, the
// connection's current database (every database when none is selected).
// Throws EDatabaseError for an unknown kind.
TMetaTable ReadMysqlMetaData(TDriverStatement& statement, const std::string& kind,
                             const TMetaRestrictions& restrictions);

}  // namespace larkspan::data

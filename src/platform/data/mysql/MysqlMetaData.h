#pragma once

#include <string>

#include "platform/data/Driver.h"

namespace larkspan::data {

// Answers the metadata kinds of TDriverConnection::GetMetaData from
// INFORMATION_SCHEMA through statement, with the restrictions passed as
// parameters. MySQL has no schemas inside a database: the restriction's
// Schema, or else its Catalog, names the database; with neither, the
// connection's current database (every database when none is selected).
// Values are the server's texts, NULL as empty: DEFAULT_VALUE differs between
// servers (MariaDB writes it as an SQL expression, 'abc' quoted and NULL as
// the word NULL; MySQL gives the plain value). Throws EDatabaseError for an
// unknown kind.
TMetaTable ReadMysqlMetaData(TDriverStatement& statement, const std::string& kind,
                             const TMetaRestrictions& restrictions);

}  // namespace larkspan::data

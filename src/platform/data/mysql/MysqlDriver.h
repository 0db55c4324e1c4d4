#pragma once

// The MySQL / MariaDB provider, over MariaDB Connector/C. It speaks only SQL
// that MariaDB 10.x and MySQL 5.7 / 8 both understand.
//
// Connecting: always over TCP to Server:Port (also for "localhost", which the
// client library would otherwise take as the local socket), with utf8mb4 as
// the connection character set, automatic reconnect off (a silent reconnect
// would lose the session's transaction and settings). The socket probes a
// silent server with TCP keep-alive after 30 seconds. With a ReadTimeout, a
// read that waits longer for the server fails with EReadTimeout, and the
// connection is lost.
//
// Option "UseUnicode" (SpecificOptions): "True"/"False" in any case, or an
// integer with non-zero meaning true; missing or anything else means off.
// Texts always travel as UTF-8 whatever the option says; it only chooses the
// field types of text columns: ftWideString / ftFixedWideChar / ftWideMemo
// when on, ftString / ftFixedChar / ftMemo when off (JSON stays ftWideMemo).
// The column type table is DescribeMysqlColumn (MysqlTypeMap.cpp).
//
// Values as text: integers, decimals and floats exactly as the server writes
// them; BIT(1) as "True"/"False" and wider BITs as their decimal value; dates
// "yyyy-mm-dd", times "[-]hh:mm:ss", date-times "yyyy-mm-dd hh:mm:ss", each
// with the column's fraction digits unless they are all zero. Zero dates
// ("0000-00-00") keep their text and give all-zero DateTime parts.
//
// Statements without parameters run as plain queries whose rows stream from
// the server (nothing is buffered client-side beyond the current row);
// statements with parameters run as server-side prepared statements that can
// be executed any number of times. Parameter values of 256 KB or more are
// streamed to the server in pieces before the execution, so only the
// server's max_allowed_packet limits a value (beyond it, the execution fails
// with the server's error). SetFetchRows has no effect: rows always stream
// as the server sends them. RowsAffected is -1 after a result set.
//
// One result at a time per connection: while a result streams, the server
// talks to nobody else on that connection, so any other statement, metadata
// request or transaction command on it fails with EDatabaseError "Commands
// out of sync; you can't run this command now" (2014) until the result (and
// any further result sets) is read to its end or CloseCursor is called.
// CloseCursor skips the unread rows and result sets without converting or
// keeping them, but the server still sends them. The layer above therefore opens a side connection
// for statements issued while a result is streaming. Closing the connection
// abandons a streaming result at once, without reading it to its end.
//
// LOAD DATA LOCAL INFILE is allowed on every connection, but only for
// ExecuteWithLocalData, which feeds the rows from memory; any other request
// of the server for a client file is refused, and no file is ever read.
//
// Statements may outlive their connection: once it is closed (or reopened)
// they fail with EDatabaseError instead of touching freed client handles.

#include <memory>

#include "platform/data/Driver.h"

namespace larkspan::data {

std::unique_ptr<TDriverConnection> NewMysqlDriverConnection();

}  // namespace larkspan::data

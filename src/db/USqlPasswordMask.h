#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// The SQL text with the literal of every password clause replaced by
// "******" (its quotes kept), so that a script can be logged: IDENTIFIED
// [WITH|VIA plugin] BY|AS|USING '...', PASSWORD '...', PASSWORD = N'...',
// PASSWORD('...'), SET PASSWORD [FOR user] = '...'. Any name ending in
// PASSWORD counts (OLD_PASSWORD, a column "password" set in an UPDATE):
// masking too much in a log line is harmless, too little is not. A literal
// may use MySQL's backslash escapes or T-SQL's plain backslashes.
std::string MaskSqlPasswords(std::string_view sql);

}  // namespace larkspan

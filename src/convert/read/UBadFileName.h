#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// The folder of bad-records files: "Larkspan" in the user's documents
// folder, with a trailing slash. Made when missing (one level); a folder
// that cannot be made fails later, when a file is written in it.
std::string GetBadFileFolder();

// The bad-records file name of a table: "<schema>.<table>_bad.csv", or
// "<table>_bad.csv" without a schema, lower-cased (ASCII letters), so that
// tables of one name in two schemas keep their rows apart. Whatever the
// names hold, the result is one plain file name: path separators, control
// characters (NUL included) and characters that common file systems refuse
// ("<>:\"|?*") become "_", as do dots and hyphens before the first other
// character (no hidden file, no name read as an option, no ".."); a name too long for a file system keeps its
// start and gets a hash of the whole name, so long names stay apart.
std::string MakeBadFileName(std::string_view schema, std::string_view table);

}  // namespace larkspan

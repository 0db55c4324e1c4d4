#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// Binary values travel from the readers to the writers as hexadecimal text:
// two upper-case digits per byte ("0123456789ABCDEF"), no prefix and no
// separator, so the bytes 0x0A 0xFF read as "0AFF". The text is only the
// transport form: the writers turn it back into the same bytes.

// Writes the hex text of `bytes` into `out` (whose memory is reused).
void BytesToHexText(std::string_view bytes, std::string& out);

// Writes the bytes of a hex text into `out`; digits may be of either case.
// False, with `out` unspecified, for an odd length or a character that is
// not a hex digit.
bool HexTextToBytes(std::string_view text, std::string& out);

}  // namespace larkspan

#pragma once

#include <string>

namespace larkspan {

// The protected form in which logon passwords are stored (settings store
// and INI logon sections): DES in ECB mode, written as lower-case hex, with
// a key derived by MD5 from a five-digit pass phrase. The pass phrase is the
// setting "PassPhrase" of section "Logon" in config.ini (default "20417"),
// so that stored forms stay readable wherever that setting matches.
//
// The stored form keeps one byte per character, so it cannot hold
// characters above U+00FF. Such a password is stored as "u8:" followed by
// the same cipher over its UTF-8 bytes, so it is never silently altered.
std::string EncryptPassword(const std::string& plain);
// Fails with "Error: not a Hex String" for a text that is not hexadecimal.
std::string DecryptPassword(const std::string& stored);

// The pass phrase the two operations use now (config.ini, else the default).
std::string PasswordPassPhrase();
// For tests and for a config.ini that changed while the program runs.
void ResetPasswordPassPhrase();

// The text with every occurrence of the password replaced by "******", so
// that it can be logged or shown.
std::string MaskPassword(const std::string& text, const std::string& password);

}  // namespace larkspan

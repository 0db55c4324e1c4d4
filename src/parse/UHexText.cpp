/*
 * Converts bytes to and from the two-digit hexadecimal text that carries binary values between
 * readers and writers.
 */
#include "parse/UHexText.h"

namespace larkspan {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void BytesToHexText(std::string_view bytes, std::string& out) {
  // Each byte takes exactly two characters, so the loop writes through a raw pointer without
  // growing out.
  out.resize(bytes.size() * 2);
  char* at = out.data();
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    *at++ = kDigits[value >> 4];
    *at++ = kDigits[value & 0x0F];
  }
}

bool HexTextToBytes(std::string_view text, std::string& out) {
  if (text.size() % 2 != 0) return false;
  out.resize(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = DigitValue(text[2 * i]);
    const int low = DigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // For example, "0a" gives high 0 and low 10, which is the byte 0x0A.
    out[i] = static_cast<char>(high << 4 | low);
  }
  return true;
}

}  // namespace larkspan

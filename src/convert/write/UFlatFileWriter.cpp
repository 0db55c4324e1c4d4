/*
 * Writes text into one file through TOutputFile and re-encodes it when the chosen encoding is
 * UTF-16. OpenFile creates the file and writes the encoding's byte order mark first. WriteText
 * then passes UTF-8 through unchanged, or decodes it code point by code point into UTF-16 units of
 * the chosen byte order. File() makes WriteText and Flush fail with a logic error while no file is
 * open. CloseFile takes the file out of file_ before closing it, so the writer counts as closed
 * even when closing throws.
 */
#include "convert/write/UFlatFileWriter.h"

#include <stdexcept>

namespace larkspan {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the UTF-8 sequence at text[pos], moving pos past it; a broken
// sequence gives U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // length is the sequence's byte count and code collects its payload bits, starting with the lead
  // byte's. least is the smallest value that length may encode, so an overlong form is caught
  // below.
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // A sequence cut off by the end of the text counts as one broken byte; the next call resumes at
  // the byte after the lead.
  if (pos + length > text.size()) {
    ++pos;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogate halves are refused. For example, the bytes
  // C0 80 decode to 0, which is below the least 0x80, so they give U+FFFD.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return code;
}

void AppendUnit(std::string& out, char16_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (bigEndian) {
    out.push_back(high);
    out.push_back(low);
  } else {
    out.push_back(low);
    out.push_back(high);
  }
}

void AppendUtf16(std::string& out, std::string_view text, bool bigEndian) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t code = NextCodePoint(text, pos);
    // A code point above U+FFFF becomes a surrogate pair. For U+1F600, v = 0xF600, so the high
    // unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
    if (code >= 0x10000) {
      const char32_t v = code - 0x10000;
      AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)), bigEndian);
      AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)), bigEndian);
    } else {
      AppendUnit(out, static_cast<char16_t>(code), bigEndian);
    }
  }
}

std::string_view ByteOrderMark(TFileEncoding encoding) {
  switch (encoding) {
    case TFileEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TFileEncoding::Utf16LE: return "\xFF\xFE";
    case TFileEncoding::Utf16BE: return "\xFE\xFF";
    case TFileEncoding::Utf8: break;
  }
  // Plain UTF-8 gets an empty mark, so OpenFile writes nothing before the first text.
  return {};
}

}  // namespace

TFlatFileWriter::TFlatFileWriter() = default;
TFlatFileWriter::~TFlatFileWriter() = default;

TOutputFile& TFlatFileWriter::File() const {
  if (!file_) throw std::logic_error(std::string(ClassName()) + ": the file is not open");
  return *file_;
}

void TFlatFileWriter::OpenFile() {
  // The earlier file is released first, so a failure below leaves the writer closed rather than
  // still holding the old file.
  file_.reset();
  if (ResolvedFileName().empty())
    throw std::runtime_error(std::string(ClassName()) + ": no file name is set");
  file_ = std::make_unique<TOutputFile>(ResolvedFileName());
  file_->Write(ByteOrderMark(Encoding()));
}

void TFlatFileWriter::WriteText(std::string_view text) {
  TOutputFile& file = File();
  switch (Encoding()) {
    case TFileEncoding::Utf8:
    case TFileEncoding::Utf8Bom:
      file.Write(text);
      return;
    case TFileEncoding::Utf16LE:
    case TFileEncoding::Utf16BE:
      encoded_.clear();
      AppendUtf16(encoded_, text, Encoding() == TFileEncoding::Utf16BE);
      file.Write(encoded_);
      return;
  }
}

void TFlatFileWriter::Flush() { File().Flush(); }

void TFlatFileWriter::CloseFile() {
  if (!file_) return;
  // Moving the file out first leaves file_ null before Close runs. IsOpen is then false, and a
  // second CloseFile returns at once even when Close throws; the local owner still destroys the
  // object.
  const std::unique_ptr<TOutputFile> file = std::move(file_);
  file->Close();
}

}  // namespace larkspan

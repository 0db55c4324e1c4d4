/*
 * Keeps "time<TAB>message" entries in a vector under a mutex and joins them on demand into CR LF
 * text. Every Append adds an entry and then calls TrimToMaxLength. When the joined text is over
 * MaxLength characters, TrimToMaxLength keeps only the tail, prefixed with a trim mark, and splits
 * it back into entries.
 */
#include "log/UMemoryLogAppender.h"

#include "platform/Utf8.h"
#include "log/ULogTime.h"

namespace larkspan {
namespace {

constexpr std::string_view kTrimMark = "......";

// Splits at the CR LF that GetText puts between entries, so that GetText of
// the result gives back exactly the trimmed text (which ends with CR LF).
std::vector<std::string> SplitEntries(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // For example, "a\r\nb\r\n" gives the entries "a" and "b". A tail without a CR LF is kept as a
  // last entry.
  for (std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2) {
    lines.emplace_back(text, start, pos - start);
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

}  // namespace

void TMemoryLogAppender::Append(const std::string& text) {
  std::string entry = FormatLogTime();
  entry.reserve(entry.size() + 1 + text.size());
  entry.append("\t").append(text);
  std::lock_guard lock(mutex_);
  Lines.push_back(std::move(entry));
  TrimToMaxLength();
}

std::string TMemoryLogAppender::GetText() const {
  std::lock_guard lock(mutex_);
  return TextLocked();
}

std::string TMemoryLogAppender::TextLocked() const {
  std::size_t size = 0;
  for (const auto& line : Lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : Lines) text.append(line).append("\r\n");
  return text;
}

void TMemoryLogAppender::Clear() {
  std::lock_guard lock(mutex_);
  Lines.clear();
}

void TMemoryLogAppender::TrimToMaxLength() {
  if (MaxLength == 0) return;
  // The counter reaches 1000 after 1000 appends, so the length check runs on the 1001st append and
  // the counter starts again from 0.
  if (AppendCount <= 999) {
    ++AppendCount;
    return;
  }
  AppendCount = 0;
  const std::string text = TextLocked();
  if (Utf8Length(text) <= MaxLength) return;
  // With a MaxLength of 100, keep is 94, so the 6-character mark plus the kept tail aims at 100
  // characters. A MaxLength of 6 or less keeps only the mark.
  const std::size_t keep = MaxLength > kTrimMark.size() ? MaxLength - kTrimMark.size() : 0;
  std::string trimmed(kTrimMark);
  trimmed.append(Utf8Right(text, keep));
  // The first entry now starts with the mark and may hold only the end of an older entry.
  Lines = SplitEntries(trimmed);
}

}  // namespace larkspan

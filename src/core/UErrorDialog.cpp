/*
 * Keeps one process-wide error dialog in a function-local static; ShowErrorDialog calls it when
 * one is set, else prints the text to standard error.
 */
#include "core/UErrorDialog.h"

#include <cstdio>

namespace larkspan {
namespace {

TErrorDialog& Dialog() {
  static TErrorDialog dialog;
  return dialog;
}

}  // namespace

void SetErrorDialog(TErrorDialog dialog) { Dialog() = std::move(dialog); }

void ShowErrorDialog(const std::string& text) {
  if (Dialog()) {
    Dialog()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace larkspan

/*
 * Reads and writes plain text on the application's system clipboard, converting between
 * std::string and QString.
 */
#include "ui/services/UClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>

namespace larkspan {

std::string TQtClipboardService::GetText() { return QGuiApplication::clipboard()->text().toStdString(); }

void TQtClipboardService::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace larkspan

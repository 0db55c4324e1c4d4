/*
 * Backs the message service in two ways. The Qt service shows modal boxes captioned with the
 * application's display name. The scripted service appends every text with its kind to Shown and
 * answers Confirm by popping ConfirmAnswers in order. Texts then filters Shown by kind.
 */
#include "ui/services/UMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <stdexcept>

namespace larkspan {
namespace {

QString Caption() { return QApplication::applicationDisplayName(); }

}  // namespace

void TQtMessageService::ShowMessage(const std::string& text) {
  QMessageBox::information(QApplication::activeWindow(), Caption(), QString::fromStdString(text));
}

void TQtMessageService::ShowError(const std::string& text) {
  QMessageBox::critical(QApplication::activeWindow(), Caption(), QString::fromStdString(text));
}

bool TQtMessageService::Confirm(const std::string& text) {
  // No is the default button, so pressing Enter without choosing answers false. Only an explicit
  // Yes returns true.
  return QMessageBox::question(QApplication::activeWindow(), Caption(), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TScriptedMessageService::ShowMessage(const std::string& text) {
  Shown.push_back({TKind::Message, text});
}

void TScriptedMessageService::ShowError(const std::string& text) { Shown.push_back({TKind::Error, text}); }

bool TScriptedMessageService::Confirm(const std::string& text) {
  // The question is recorded before the answer check, so it shows up in Shown even when no answer
  // was queued and the call throws.
  Shown.push_back({TKind::Confirmation, text});
  if (ConfirmAnswers.empty()) throw std::logic_error("No scripted answer for the question: " + text);
  const bool answer = ConfirmAnswers.front();
  ConfirmAnswers.pop_front();
  return answer;
}

// The texts of the given kind keep the order in which they were shown. For example, Message "a",
// Error "b", Message "c" yields {"a", "c"} for Message.
std::vector<std::string> TScriptedMessageService::Texts(TKind kind) const {
  std::vector<std::string> texts;
  for (const auto& shown : Shown) {
    if (shown.Kind == kind) texts.push_back(shown.Text);
  }
  return texts;
}

}  // namespace larkspan

/*
 * Backs the one-line input box in two ways. The Qt service shows a modal text dialog over the
 * active window and returns the text only when it is accepted. The scripted service records each
 * prompt and hands out queued answers in order.
 */
#include "ui/services/UInputService.h"

#include <QApplication>
#include <QInputDialog>
#include <stdexcept>

namespace larkspan {

std::optional<std::string> TQtInputService::InputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string& defaultText) {
  bool accepted = false;
  const QString text =
      QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                            QString::fromStdString(prompt), QLineEdit::Normal,
                            QString::fromStdString(defaultText), &accepted);
  // Cancelling or closing the box leaves accepted false. An accepted empty text still comes back
  // as an empty string, not as nothing.
  if (!accepted) return std::nullopt;
  return text.toStdString();
}

std::optional<std::string> TScriptedInputService::InputBox(const std::string&, const std::string& prompt,
                                                           const std::string&) {
  // The prompt is recorded before the answer check, so it is in Prompts even when the call then
  // throws.
  Prompts.push_back(prompt);
  if (Answers.empty()) throw std::logic_error("No scripted answer for the input box: " + prompt);
  // A queued nullopt stands for a cancelled box.
  auto answer = Answers.front();
  Answers.pop_front();
  return answer;
}

}  // namespace larkspan

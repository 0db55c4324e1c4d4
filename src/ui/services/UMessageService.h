#pragma once

#include <deque>
#include <string>
#include <vector>

namespace larkspan {

// Message boxes: information, errors, and yes/no questions.
class IMessageService {
public:
  virtual ~IMessageService() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // Yes/No with No as the default button; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
};

// Modal QMessageBox dialogs over the active window.
class TQtMessageService : public IMessageService {
public:
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool Confirm(const std::string& text) override;
};

// Records what would have been shown and answers questions from a script;
// a question nobody scripted an answer for fails, so a test never passes on
// a default it did not mean.
class TScriptedMessageService : public IMessageService {
public:
  enum class TKind { Message, Error, Confirmation };
  struct TShown {
    TKind Kind;
    std::string Text;
  };

  std::vector<TShown> Shown;
  std::deque<bool> ConfirmAnswers;

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  // The texts of one kind, in the order shown.
  std::vector<std::string> Texts(TKind kind) const;
};

}  // namespace larkspan

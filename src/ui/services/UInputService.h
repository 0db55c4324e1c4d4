#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace larkspan {

// One-line input boxes; nothing when the user cancels.
class IInputService {
public:
  virtual ~IInputService() = default;
  virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& defaultText) = 0;
};

class TQtInputService : public IInputService {
public:
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) override;
};

// Answers from a script (nothing = cancelled); an unscripted box fails.
class TScriptedInputService : public IInputService {
public:
  std::deque<std::optional<std::string>> Answers;
  std::vector<std::string> Prompts;

  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) override;
};

}  // namespace larkspan

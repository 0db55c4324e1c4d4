#pragma once

#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace larkspan {

// Dialog classes created by their unit-qualified names, as the wizards
// ask for them.
class TFormClassRegistry {
public:
  using TFactory = std::function<std::unique_ptr<QDialog>()>;

  static void Register(const std::string& qualifiedName, TFactory factory);
  static bool IsRegistered(const std::string& qualifiedName);
  // "Can not find class type: <name>" when nothing is registered under it.
  static std::unique_ptr<QDialog> Create(const std::string& qualifiedName);
};

}  // namespace larkspan

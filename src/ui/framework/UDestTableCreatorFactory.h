#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace larkspan {

class TSourceOptions;

// The target page's "Create New Table": opens the table designer prefilled
// from the page's source and tells whether the user created the table. The
// designer lives in its own library; the page reaches it through this
// registration so that the pages do not link the designer.
class IDestTableCreator {
public:
  virtual ~IDestTableCreator() = default;
  virtual void SetSchema(const std::string& schema) = 0;
  virtual void SetSourceOptions(TSourceOptions* options) = 0;
  // True when the user created the table.
  virtual bool Execute(QWidget* parent) = 0;
  // The table name as it stands in the designer.
  virtual std::string GetCreatedTableName() const = 0;
};

class TDestTableCreatorFactory {
public:
  static constexpr const char* ClassName = "UDestTableCreator.TDestTableCreator";
  using TFactory = std::function<std::unique_ptr<IDestTableCreator>()>;

  static void Register(TFactory factory);
  static void Unregister();
  static bool IsRegistered();
  // "Can not find class type: UDestTableCreator.TDestTableCreator" when
  // none is registered.
  static std::unique_ptr<IDestTableCreator> Create();
};

}  // namespace larkspan

#pragma once

#include <memory>

#include "ui/framework/UUIPackage.h"

namespace larkspan {

class TConvertSessionUIObjectFactory;
class TConvertTypeOptions;

// The root package of one wizard: the eight area packages of the session
// kind, created by the registry in this order and freed together.
class TConvertUIPackage : public TUIPackage {
public:
  LARKSPAN_CLASS_NAME(TConvertUIPackage)
  TConvertUIPackage(const TConvertSessionUIObjectFactory& registry, const TConvertTypeOptions& kind);
  ~TConvertUIPackage() override;

  TSourceUIPackage& SourceAreaUIPackage() const { return *sourceArea_; }
  TDestUIPackage& DestAreaUIPackage() const { return *destArea_; }
  TPartUIPackage& ItemMapUIPackage() const { return *itemMap_; }
  TPartUIPackage& FieldMapUIPackage() const { return *fieldMap_; }
  TPartUIPackage& PreviewUIPackage() const { return *preview_; }
  TPartUIPackage& RowsSelectUIPackage() const { return *rowsSelect_; }
  TPartUIPackage& ExecuteUIPackage() const { return *execute_; }
  TPartUIPackage& MiscUIPackage() const { return *misc_; }

  // Binds all eight to one owner: SourceArea, DestArea, ItemMap, FieldMap,
  // Preview, RowsSelect, Execute, Misc.
  void BindControls(QObject& owner) override;

private:
  std::unique_ptr<TSourceUIPackage> sourceArea_;
  std::unique_ptr<TDestUIPackage> destArea_;
  std::unique_ptr<TPartUIPackage> itemMap_;
  std::unique_ptr<TPartUIPackage> fieldMap_;
  std::unique_ptr<TPartUIPackage> preview_;
  std::unique_ptr<TPartUIPackage> rowsSelect_;
  std::unique_ptr<TPartUIPackage> execute_;
  std::unique_ptr<TPartUIPackage> misc_;
};

// The root package of the many-to-many kind, whose run page writes each
// item's result into the item map grid.
class TBatchConvertUIPackage : public TConvertUIPackage {
public:
  LARKSPAN_CLASS_NAME(TBatchConvertUIPackage)
  using TConvertUIPackage::TConvertUIPackage;
};

}  // namespace larkspan

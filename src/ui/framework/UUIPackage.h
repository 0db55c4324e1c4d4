#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

class QObject;

namespace larkspan {

// A bundle of references to the controls of one page area, found on a
// dialog by name.
class TUIPackage : public TObject {
public:
  // Finds the package's controls on `owner` and keeps typed references.
  virtual void BindControls(QObject& owner);
};

// The base of every leaf package; used as it is, the empty package of an
// area that a session kind does not have.
class TPartUIPackage : public TUIPackage {
public:
  LARKSPAN_CLASS_NAME(TPartUIPackage)
};

// A package made of packages, bound to one owner in the order added.
class TCompositeUIPackage : public TPartUIPackage {
public:
  void BindControls(QObject& owner) override;
  const std::vector<std::unique_ptr<TUIPackage>>& SubPackages() const { return subPackages_; }

protected:
  TUIPackage& AddSubPackage(std::unique_ptr<TUIPackage> package);

private:
  std::vector<std::unique_ptr<TUIPackage>> subPackages_;
};

// Base of the source-area packages. SourceType is the type the page shows
// (the "_Origin" type for a page wrapped in a data preview); SetType is
// "SetType1To1", "SetTypeNTo1" or "SetTypeNToN".
class TSourceUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSourceUIPackage)
  std::string SourceType;
  std::string SetType = "SetType1To1";
};

// Base of the destination-area packages.
class TDestUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TDestUIPackage)
  std::string DestType;
};

// The item map area of the kinds that have no item map.
class TNullItemMapUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TNullItemMapUIPackage)
};

}  // namespace larkspan

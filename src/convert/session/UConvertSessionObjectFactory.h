#pragma once

#include <map>
#include <memory>
#include <string>

#include "convert/session/UConvertSession.h"
#include "convert/session/USessionFileSetting.h"
#include "convert/session/USessionObjectFactory.h"
#include "platform/StringList.h"

namespace larkspan {

class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapOptions;
class TItemMapSourceColumnOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

// The registry of session kinds: file extensions, file settings, and which
// class plays which role for a source or destination type. A product
// subclass fills the tables; nothing else in the engine names a concrete
// options or page class. (The page, controller and dialog roles are filled
// by the wizards and the workbench.)
class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
  // Fills the tables through the Register* operations.
  void Initialize();

  bool IsSessionFile(const std::string& fileName) const override;
  std::unique_ptr<TConvertSession> LoadSession(const std::string& fileName) override;
  // A session of the kind with the kind's file settings applied. Fails with
  // "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: ..."
  // for a kind that fits no shape.
  std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> options) const;

  // Objects of the role registered for a type, created by class name (a
  // class of another base fails with "Cast Error: TObject to <base>, Real
  // type: <class>").
  std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& sourceType) const;
  std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(
      const std::string& sourceType) const;
  // By the shape of the kind: one item for one to one, many items (with
  // "SetTypeNTo1" or "SetTypeNToN") of the set's item type otherwise.
  std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options) const;

  // Roles "DestOptions" and "DestSetContainOptions" of a destination type.
  std::unique_ptr<TDestOptions> NewDestOptions(const std::string& destType) const;
  std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(
      const std::string& destType) const;
  // One item for the one-to-one and many-to-one kinds, many items of the
  // set's item type for many to many. Fails with
  // "TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: ..."
  // for a kind that fits no shape.
  std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options) const;

  // By the shape of the kind: T1To1ItemMapOptions, TNTo1ItemMapOptions, or
  // TNToNItemMapOptions with the column options of the kind's types. Fails
  // with "TConvertSessionObjectFactory.NewItemMapOptions Error
  // ConvertTypeOptions: ..." for a kind that fits no shape.
  std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options) const;
  // The columns of the many-to-many item map for a source and a
  // destination type.
  virtual std::unique_ptr<TItemMapSourceColumnOptions> NewItemMapSourceColumnOptions(
      const std::string& sourceType) const = 0;
  virtual std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(
      const std::string& destType) const = 0;

  void AddSourceTypeClass(const std::string& type, const std::string& role, const std::string& className);
  void AddDestTypeClass(const std::string& type, const std::string& role, const std::string& className);
  std::string GetSourceTypeClass(const std::string& sourceType, const std::string& role) const;
  std::string GetDestTypeClass(const std::string& destType, const std::string& role) const;
  // An all-empty setting for an unknown kind.
  TSessionFileSetting GetSessionFileSetting(const std::string& convertType) const;
  // The kind of an extension (with its dot); empty when unknown.
  std::string GetConvertTypeByExt(const std::string& ext) const;
  bool IsRegisteredConvertType(const std::string& convertType) const;

  static std::string GetQualifiedClassName(const std::string& name) { return "U" + name + ".T" + name; }
  static std::string GetOriginType(const std::string& type) { return type + "_Origin"; }
  static bool IsFileType(const std::string& type);
  virtual bool ShowNullIfColumn() const { return true; }

protected:
  virtual void RegisterFileTypes() = 0;
  virtual void RegisterSessionFileSettings() = 0;
  virtual void RegisterFormClasses() = 0;
  virtual void RegisterTypeClasses() = 0;

  TStringList FileTypes;  // ".uld=TableToTable"
  std::map<std::string, TSessionFileSetting> SessionFileSettings;
  std::map<std::string, TStringList> SourceTypeClasses;  // role -> type=class name
  std::map<std::string, TStringList> DestTypeClasses;
};

}  // namespace larkspan

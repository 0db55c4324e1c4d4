#pragma once

#include <memory>
#include <string>

#include "convert/session/UDataConvertModel.h"

namespace larkspan {

// The kind of a session ("TableToTable", ...) and the types of its sides.
class TConvertTypeOptions : public TDataConvertModel {
public:
  LARKSPAN_CLASS_NAME(TConvertTypeOptions)

  std::string ConvertType;
  std::string SourceType;
  std::string DestType;
  std::string SourceStoreType;

  // SourceType is the text before the first "To", DestType the text after it.
  static std::unique_ptr<TConvertTypeOptions> CreateByConvertType(const std::string& convertType);
  // From the file's session section; nullptr when it names no source and
  // destination type.
  static std::unique_ptr<TConvertTypeOptions> CreateBySessionFile(const std::string& fileName);

  std::unique_ptr<TConvertTypeOptions> Clone() const;
  std::string DescribeConvertType() const;

  bool Is1To1() const;
  bool IsNTo1() const;
  bool IsNToN() const;

  void WriteSessionOptions(TMyIniFile& ini, const std::string& section) override;
  void ReadSessionOptions(const TMyIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

private:
  void FillTypesFromConvertType();
};

}  // namespace larkspan

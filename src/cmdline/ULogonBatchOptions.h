#pragma once

#include <string>

#include "cmdline/UBatchOptions.h"

namespace larkspan {

class TDBLogonOption;

// Batch options that also store the current logons of both databases in
// the session file ("SourceDB" and "TargetDB"), so that the unattended run
// logs on without a user. Passwords are stored in their protected form.
class TLogonBatchOptions : public TBatchOptions {
public:
  // Not owned; either may be absent.
  TDBLogonOption* SourceLogonOption = nullptr;
  TDBLogonOption* TargetLogonOption = nullptr;

  // Each present logon's own validation first, then the paths.
  bool Validate() override;
  // The logon sections into SessionFile, then the batch file.
  void CreateBatchFile() override;

  // The logons' display names; empty when absent.
  std::string GetSourceDisplayName() const;
  std::string GetTargetDisplayName() const;
  // The logons' command-line parameters with the password masked; empty
  // when absent.
  std::string GetSourceParamsText() const;
  std::string GetTargetParamsText() const;

  // The first password="value" of text with its value shown as six
  // asterisks. When the password is given, the value is the password
  // itself, so one holding a double quote is masked whole.
  static std::string MaskPassword(const std::string& text, const std::string& password = {});

protected:
  void SaveLogonSettings() const;
};

}  // namespace larkspan

/*
 * Validates, saves and describes the two logons carried by batch options, and masks the password
 * in their command-line text. CreateBatchFile validates first, then writes both logon sections
 * into SessionFile, then the batch file itself. An absent logon is skipped by every step.
 */
#include "cmdline/ULogonBatchOptions.h"

#include <stdexcept>

#include "db/ULogonOption.h"

namespace larkspan {
namespace {

std::string DisplayName(const TDBLogonOption* option) { return option ? option->GetDisplayName() : ""; }

std::string ParamsText(const TDBLogonOption* option) {
  return option ? TLogonBatchOptions::MaskPassword(option->GetCmdLineParams(), option->Password) : "";
}

bool ValidLogon(TDBLogonOption* option, std::string& errorMessage) {
  // An absent logon counts as valid. A failing one copies its message into ErrorMessage, and
  // Validate stops at the source before the target is checked.
  if (!option || option->Validate()) return true;
  errorMessage = option->ErrorMessage;
  return false;
}

}  // namespace

bool TLogonBatchOptions::Validate() {
  if (!ValidLogon(SourceLogonOption, ErrorMessage)) return false;
  if (!ValidLogon(TargetLogonOption, ErrorMessage)) return false;
  return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile() {
  // Throws before the logon sections or the batch file are written.
  if (!Validate()) throw std::invalid_argument(ErrorMessage);
  SaveLogonSettings();
  WriteBatchFile();
}

void TLogonBatchOptions::SaveLogonSettings() const {
  if (SourceLogonOption) SourceLogonOption->SaveToIni(SessionFile, "SourceDB");
  if (TargetLogonOption) TargetLogonOption->SaveToIni(SessionFile, "TargetDB");
}

std::string TLogonBatchOptions::GetSourceDisplayName() const { return DisplayName(SourceLogonOption); }

std::string TLogonBatchOptions::GetTargetDisplayName() const { return DisplayName(TargetLogonOption); }

std::string TLogonBatchOptions::GetSourceParamsText() const { return ParamsText(SourceLogonOption); }

std::string TLogonBatchOptions::GetTargetParamsText() const { return ParamsText(TargetLogonOption); }

std::string TLogonBatchOptions::MaskPassword(const std::string& text, const std::string& password) {
  static const std::string kName = "password=\"";
  static const std::string kMasked = "password=\"******\"";
  // The value is known: find it whole, even when it holds a double quote or
  // an earlier value holds the word.
  if (!password.empty()) {
    // With password ab, the text u=1 password="ab" d=2 becomes u=1 password="******" d=2. The skip
    // is the name's 10 characters, the password's 2 and the closing quote.
    const std::size_t at = text.find(kName + password + "\"");
    if (at != std::string::npos) {
      return text.substr(0, at) + kMasked + text.substr(at + kName.size() + password.size() + 1);
    }
  }
  // Fallback: the first password=" of the text, up to the next double quote.
  const std::size_t at = text.find(kName);
  if (at == std::string::npos) return text;
  const std::size_t close = text.find('"', at + kName.size());
  // Without a closing quote everything after the name is the value.
  if (close == std::string::npos) return text.substr(0, at) + kMasked;
  return text.substr(0, at) + kMasked + text.substr(close + 1);
}

}  // namespace larkspan

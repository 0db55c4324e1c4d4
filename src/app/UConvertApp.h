#pragma once

#include <memory>

#include "app/UApp.h"
#include "cmdline/ULogonBatchFileCreator.h"
#include "convert/session/UConvertSessionObjectFactory.h"

namespace larkspan {

// The application layer of the conversion framework: owns the registries
// that every conversion reaches through the global stores.
class TConvertApp : public TApp {
public:
  // The application object as a TConvertApp; "TConvertApp not create."
  static TConvertApp& ConvertApp();

  ~TConvertApp() override;

  // The registry of session kinds, published in the global store.
  std::unique_ptr<TConvertSessionObjectFactory> SessionObjectFactory;
  // Makes batch files that run a saved session with the current logons.
  std::unique_ptr<TLogonBatchFileCreator> LogonBatchFileCreator;

  // Frees the application object once the body has run.
  int Run() override;

  virtual void CreateObjects() = 0;
  virtual void FreeObjects() = 0;
  virtual void CreateSessionObjectFactory() = 0;
  // Copied once into the global flag that the database readers consult.
  virtual bool ReadDateTimeAsText() const { return false; }
  // The logon settings of each side; nil for a side the product has not.
  virtual TDBLogonOption* GetSourceLogonOption() { return nullptr; }
  virtual TDBLogonOption* GetTargetLogonOption() { return nullptr; }

protected:
  void Construct() override;
};

}  // namespace larkspan

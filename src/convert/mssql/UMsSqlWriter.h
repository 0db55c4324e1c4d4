#pragma once

#include <string>

#include "convert/write/UUniDBWriter.h"

namespace larkspan {

// The writer of SQL Server destinations: always "one_by_one"; refuses
// tables with a timestamp column; writes identity columns with
// IDENTITY_INSERT on for the run.
class TMsSqlWriter : public TUniDBWriter {
 public:
  LARKSPAN_CLASS_NAME(TMsSqlWriter)

  // Whether a write field is an identity column (known after BeforeWork).
  bool WritesIdentityField() const { return writesIdentity_; }

 protected:
  void ChooseExecutor() override { SetExecutorName("one_by_one"); }
  void CheckBeforeWork() override;
  void BeforeCreateExecutor() override;
  void AfterFinishWork() override;

 private:
  void DetectIdentifyField();
  void SetIdentityInsert(const std::string& word);

  bool writesIdentity_ = false;
};

}  // namespace larkspan

#pragma once

#include "convert/run/UConvertOutputer.h"

namespace larkspan {

class TProgressMonitor;

// The outputer of an unattended run: errors, the stop message and each
// item's summary go to FileName only. An optional progress monitor (the
// live line in a terminal) follows the rows; the file never gets it.
class TLogConvertOutputer : public TConvertOutputer {
public:
  // Not owned; null for none.
  void SetProgressMonitor(TProgressMonitor* monitor) { monitor_ = monitor; }

  // "<rows> records    Elapsed: hh:mm:ss", then ".  <n> rows can not
  // convert." when rows failed, then "<n> rows skipped." (after a full stop
  // and two blanks) when the destination skipped rows.
  static std::string Summary(const TConvertStatus& status);

protected:
  void DoError() override;
  void DoMessage() override;
  void DoStart() override;
  void DoProgress() override;
  void DoEnd() override;

private:
  TProgressMonitor* monitor_ = nullptr;
};

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>

#include "platform/Object.h"

namespace larkspan {

class TConvertSession;

// What the runners need from the session kind registry.
class TSessionObjectFactory : public TObject {
public:
  virtual bool IsSessionFile(const std::string& fileName) const = 0;
  // A new session loaded from the file; the caller owns it.
  virtual std::unique_ptr<TConvertSession> LoadSession(const std::string& fileName) = 0;
};

}  // namespace larkspan

#pragma once

#include <string>

namespace larkspan {

// Plain text on the system clipboard.
class IClipboardService {
public:
  virtual ~IClipboardService() = default;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& text) = 0;
};

class TQtClipboardService : public IClipboardService {
public:
  std::string GetText() override;
  void SetText(const std::string& text) override;
};

// A clipboard of its own, so tests neither read nor clobber the desktop's.
class TScriptedClipboardService : public IClipboardService {
public:
  std::string Text;

  std::string GetText() override { return Text; }
  void SetText(const std::string& text) override { Text = text; }
};

}  // namespace larkspan

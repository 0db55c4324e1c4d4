/*
 * Gives every window one global access point per UI service. Each service lives in a slot that
 * holds an optionally installed, non-owned pointer and otherwise falls back to a Qt
 * implementation. TScriptedUIServices swaps all five slots for its own scripted members for the
 * length of a scope, then restores the pointers it found.
 */
#include "ui/services/UUIServices.h"

namespace larkspan {
namespace {

// Get returns the installed service when there is one. Only otherwise does it reach the
// function-local static, so the Qt implementation is constructed on first fallback use and never
// while a service stays installed.
template <typename Interface, typename QtImplementation>
struct TSlot {
  Interface* installed = nullptr;
  Interface& Get() {
    if (installed) return *installed;
    static QtImplementation qt;
    return qt;
  }
};

TSlot<IMessageService, TQtMessageService> gMessages;
TSlot<IFileDialogService, TQtFileDialogService> gFileDialogs;
TSlot<IInputService, TQtInputService> gInput;
TSlot<IWaitCursor, TQtWaitCursor> gWaitCursor;
TSlot<IClipboardService, TQtClipboardService> gClipboard;

}  // namespace

IMessageService& TUIServices::Messages() { return gMessages.Get(); }
IFileDialogService& TUIServices::FileDialogs() { return gFileDialogs.Get(); }
IInputService& TUIServices::Input() { return gInput.Get(); }
IWaitCursor& TUIServices::WaitCursor() { return gWaitCursor.Get(); }
IClipboardService& TUIServices::Clipboard() { return gClipboard.Get(); }

void TUIServices::Install(IMessageService* service) { gMessages.installed = service; }
void TUIServices::Install(IFileDialogService* service) { gFileDialogs.installed = service; }
void TUIServices::Install(IInputService* service) { gInput.installed = service; }
void TUIServices::Install(IWaitCursor* service) { gWaitCursor.installed = service; }
void TUIServices::Install(IClipboardService* service) { gClipboard.installed = service; }

// The previous pointers are captured in the initializer list, before anything is installed.
// Because of that, a nested scripted scope restores the outer scope's services rather than the Qt
// defaults.
TScriptedUIServices::TScriptedUIServices()
    : previousMessages_(gMessages.installed),
      previousFileDialogs_(gFileDialogs.installed),
      previousInput_(gInput.installed),
      previousWaitCursor_(gWaitCursor.installed),
      previousClipboard_(gClipboard.installed) {
  // The cast states which Install overload each member goes to.
  TUIServices::Install(static_cast<IMessageService*>(&Messages));
  TUIServices::Install(static_cast<IFileDialogService*>(&FileDialogs));
  TUIServices::Install(static_cast<IInputService*>(&Input));
  TUIServices::Install(static_cast<IWaitCursor*>(&WaitCursor));
  TUIServices::Install(static_cast<IClipboardService*>(&Clipboard));
}

// The saved pointers are put back, including nullptr, which returns the slot to the Qt fallback.
// Nested scopes unwind correctly because each one restores exactly what it saw.
TScriptedUIServices::~TScriptedUIServices() {
  TUIServices::Install(previousMessages_);
  TUIServices::Install(previousFileDialogs_);
  TUIServices::Install(previousInput_);
  TUIServices::Install(previousWaitCursor_);
  TUIServices::Install(previousClipboard_);
}

}  // namespace larkspan

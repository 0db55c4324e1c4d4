#pragma once

#include "ui/services/UClipboardService.h"
#include "ui/services/UFileDialogService.h"
#include "ui/services/UInputService.h"
#include "ui/services/UMessageService.h"
#include "ui/services/UWaitCursor.h"

namespace larkspan {

// The services every window reaches through this one place. Until something
// else is installed the Qt implementations answer; tests install scripted
// ones. Installed services are not owned; installing nullptr goes back to
// the Qt implementation.
class TUIServices {
public:
  static IMessageService& Messages();
  static IFileDialogService& FileDialogs();
  static IInputService& Input();
  static IWaitCursor& WaitCursor();
  static IClipboardService& Clipboard();

  static void Install(IMessageService* service);
  static void Install(IFileDialogService* service);
  static void Install(IInputService* service);
  static void Install(IWaitCursor* service);
  static void Install(IClipboardService* service);
};

// Installs scripted services for one scope and puts back what was there.
class TScriptedUIServices {
public:
  TScriptedUIServices();
  ~TScriptedUIServices();
  TScriptedUIServices(const TScriptedUIServices&) = delete;
  TScriptedUIServices& operator=(const TScriptedUIServices&) = delete;

  TScriptedMessageService Messages;
  TScriptedFileDialogService FileDialogs;
  TScriptedInputService Input;
  TScriptedWaitCursor WaitCursor;
  TScriptedClipboardService Clipboard;

private:
  IMessageService* previousMessages_;
  IFileDialogService* previousFileDialogs_;
  IInputService* previousInput_;
  IWaitCursor* previousWaitCursor_;
  IClipboardService* previousClipboard_;
};

}  // namespace larkspan

#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "ui/services/UExceptionGuard.h"

namespace larkspan {

using TNotifyEvent = std::function<void(TObject* sender)>;

// Event handlers stored under keys ("cbbSourceTable.OnChange").
class TNotifyEventMap {
public:
  void AddEvent(const std::string& key, std::function<void()> handler);
  // The handler stored under the key; empty when none is.
  std::function<void()> GetEvent(const std::string& key) const;

private:
  std::map<std::string, std::function<void()>> events_;
};

// Wraps the controls of one package: typed getters and setters, input
// checks, and one OnChange for every edit the user makes.
//
// A control's event is hooked under a name ("OnChange", "OnClick"); the
// handler stored under the control's name and the event name is what the
// event runs, so clearing it detaches the view from that event while the
// connection stays. Views register the events that filling the controls
// would fire; a load brackets its writes with DisableEvents/EnableEvents
// (or a TEventsDisabledScope) so that half-loaded values are not saved back.
class TDataConvertView : public TObject {
public:
  LARKSPAN_CLASS_NAME(TDataConvertView)
  TDataConvertView() = default;
  ~TDataConvertView() override;
  TDataConvertView(const TDataConvertView&) = delete;
  TDataConvertView& operator=(const TDataConvertView&) = delete;

  TNotifyEvent OnChange;

  // Checks the controls; on failure shows a message and focuses the control.
  virtual bool IsInputValid() { return true; }

  // Adds "<component name>.<event name>" to the events a load switches off.
  void RegisterEvent(QObject& component, const std::string& eventName);
  // Nested calls are harmless: only the outermost pair switches.
  void DisableEvents();
  void EnableEvents();
  bool EventsDisabled() const { return eventsDisabled_; }

  // Fires OnChange when assigned; every hooked edit of a view ends here.
  void DoChange(TObject* sender);

  static std::string EventKey(const QObject& component, const std::string& eventName);

protected:
  // Connects `signal` of `control` to `handler`, stored under the event's
  // key. An exception from the handler goes to the unhandled-exception
  // handler, never into Qt.
  template <typename Control, typename Signal>
  void HookEvent(Control& control, const std::string& eventName, Signal signal, std::function<void()> handler) {
    const std::string key = EventKey(control, eventName);
    handlers_.AddEvent(key, std::move(handler));
    connections_.push_back(QObject::connect(&control, signal, &control, Guarded([this, key] {
                                              if (const auto current = handlers_.GetEvent(key)) current();
                                            })));
  }

  // The usual hook: the edit ends in DoChange, and a load does not fire it.
  template <typename Control, typename Signal>
  void HookChange(Control& control, const std::string& eventName, Signal signal) {
    HookEvent(control, eventName, signal, [this] { DoChange(this); });
    RegisterEvent(control, eventName);
  }

private:
  std::vector<std::string> registeredKeys_;
  TNotifyEventMap handlers_;
  TNotifyEventMap savedEvents_;
  bool eventsDisabled_ = false;
  std::vector<QMetaObject::Connection> connections_;
};

// Switches a view's registered events off for one scope, also when the
// scope is left by an exception.
class TEventsDisabledScope {
public:
  explicit TEventsDisabledScope(TDataConvertView& view);
  ~TEventsDisabledScope();
  TEventsDisabledScope(const TEventsDisabledScope&) = delete;
  TEventsDisabledScope& operator=(const TEventsDisabledScope&) = delete;

private:
  TDataConvertView& view_;
  bool switched_;
};

}  // namespace larkspan

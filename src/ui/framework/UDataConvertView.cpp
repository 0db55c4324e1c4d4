/*
 * Stores control event handlers by key and lets a view switch its registered handlers off and back
 * on around programmatic writes.
 */
#include "ui/framework/UDataConvertView.h"

#include <algorithm>

namespace larkspan {

void TNotifyEventMap::AddEvent(const std::string& key, std::function<void()> handler) {
  // A second add under the same key replaces the earlier handler.
  events_[key] = std::move(handler);
}

std::function<void()> TNotifyEventMap::GetEvent(const std::string& key) const {
  const auto it = events_.find(key);
  return it == events_.end() ? std::function<void()>() : it->second;
}

TDataConvertView::~TDataConvertView() {
  // The dialog and its controls may outlive the view.
  for (const auto& connection : connections_) QObject::disconnect(connection);
}

std::string TDataConvertView::EventKey(const QObject& component, const std::string& eventName) {
  return component.objectName().toStdString() + "." + eventName;
}

void TDataConvertView::RegisterEvent(QObject& component, const std::string& eventName) {
  const std::string key = EventKey(component, eventName);
  // Duplicate keys are ignored, so registering an event twice still stores and restores it once.
  if (std::find(registeredKeys_.begin(), registeredKeys_.end(), key) == registeredKeys_.end()) {
    registeredKeys_.push_back(key);
  }
}

void TDataConvertView::DisableEvents() {
  if (eventsDisabled_) return;
  for (const auto& key : registeredKeys_) {
    savedEvents_.AddEvent(key, handlers_.GetEvent(key));
    // The empty handler makes the connected lambda skip the call while the Qt connection stays.
    handlers_.AddEvent(key, nullptr);
  }
  eventsDisabled_ = true;
}

void TDataConvertView::EnableEvents() {
  if (!eventsDisabled_) return;
  for (const auto& key : registeredKeys_) handlers_.AddEvent(key, savedEvents_.GetEvent(key));
  eventsDisabled_ = false;
}

void TDataConvertView::DoChange(TObject* sender) {
  if (OnChange) OnChange(sender);
}

TEventsDisabledScope::TEventsDisabledScope(TDataConvertView& view)
    : view_(view), switched_(!view.EventsDisabled()) {
  view_.DisableEvents();
}

TEventsDisabledScope::~TEventsDisabledScope() {
  if (switched_) view_.EnableEvents();
}

}  // namespace larkspan

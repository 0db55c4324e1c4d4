#pragma once

#include <QObject>
#include <stdexcept>
#include <string>

namespace larkspan {

// Controls are found on a dialog by their Qt object names, at any depth.
QObject* FindControl(const QObject& owner, const std::string& name);
// "Can not find '<name>' in '<owner's object name>'" when absent.
QObject& FindRequiredObject(const QObject& owner, const std::string& name);
// "Cast Error: QObject to <expected>, Real type: <actual>".
[[noreturn]] void ThrowControlCastError(const QObject& control, const char* expectedClass);

template <typename T>
T& CastControl(QObject& control) {
  if (auto* typed = qobject_cast<T*>(&control)) return *typed;
  ThrowControlCastError(control, T::staticMetaObject.className());
}

// The control of class T named `name` on `owner`; fails when there is none
// or when it is of another class.
template <typename T>
T& FindRequiredControl(const QObject& owner, const std::string& name) {
  return CastControl<T>(FindRequiredObject(owner, name));
}

// The control, or nullptr for a dialog that does not carry it; a control of
// another class still fails.
template <typename T>
T* FindOptionalControl(const QObject& owner, const std::string& name) {
  QObject* control = FindControl(owner, name);
  return control ? &CastControl<T>(*control) : nullptr;
}

}  // namespace larkspan

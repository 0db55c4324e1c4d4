/*
 * Finds controls by Qt object name anywhere below an owner. Raises runtime_error with a readable
 * text when a required control is missing or a control is of the wrong class.
 */
#include "ui/framework/UControlLookup.h"

namespace larkspan {

QObject* FindControl(const QObject& owner, const std::string& name) {
  // findChild matches any object when given an empty name, so an empty name is turned away first.
  if (name.empty()) return nullptr;
  return owner.findChild<QObject*>(QString::fromStdString(name));
}

QObject& FindRequiredObject(const QObject& owner, const std::string& name) {
  if (QObject* control = FindControl(owner, name)) return *control;
  throw std::runtime_error("Can not find '" + name + "' in '" + owner.objectName().toStdString() + "'");
}

void ThrowControlCastError(const QObject& control, const char* expectedClass) {
  // The real type is the control's Qt meta-object class name.
  throw std::runtime_error(std::string("Cast Error: QObject to ") + expectedClass +
                           ", Real type: " + control.metaObject()->className());
}

}  // namespace larkspan

#pragma once

#include <QHBoxLayout>
#include <QString>
#include <QWidget>

namespace larkspan {

// A control of the page, named as the controllers find it.
template <typename T>
T* NewNamed(const char* name, QWidget* parent) {
  auto* control = new T(parent);
  control->setObjectName(name);
  return control;
}

template <typename T>
T* NewNamed(const char* name, QWidget* parent, const char* caption) {
  auto* control = new T(QString(caption), parent);
  control->setObjectName(name);
  return control;
}

// A label with its control, and what else follows on the row. The control
// takes the free width; hidden controls take none, so when a source kind
// has no schemas (label and list hidden) Show Views moves to the left.
inline QHBoxLayout* NewLabelledRow(QWidget& label, QWidget& control, QWidget* after = nullptr) {
  auto* row = new QHBoxLayout;
  label.setMinimumWidth(60);
  row->addWidget(&label);
  row->addWidget(&control, 1);
  if (after) row->addWidget(after);
  return row;
}

}  // namespace larkspan

#pragma once

#include <QApplication>

namespace larkspan {

// The Qt application of window mode. An exception that escapes an event
// handler is caught where Qt dispatches the event and handed to the
// unhandled-exception handler; the event counts as handled and the window
// stays open.
class TWorkbenchApplication : public QApplication {
  Q_OBJECT
public:
  TWorkbenchApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace larkspan

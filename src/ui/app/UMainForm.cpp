/*
 * Builds the main window as a 900 by 600 frame titled with the application's display name, with a
 * centred welcome label as its only content.
 */
#include "ui/app/UMainForm.h"

#include <QApplication>
#include <QLabel>

namespace larkspan {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle(QApplication::applicationDisplayName());
  auto* welcome = new QLabel(tr("Larkspan copies data from SQL Server into MySQL."), this);
  welcome->setObjectName("lblWelcome");
  welcome->setAlignment(Qt::AlignCenter);
  setCentralWidget(welcome);
  resize(900, 600);
}

}  // namespace larkspan

#include "ui/wizard/run/URunOutputWidgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <limits>

namespace larkspan {
namespace {

// A bar counts in int; bigger counts are shown scaled down to fit.
constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();

int BarValue(std::int64_t value, std::int64_t maximum) {
  if (maximum <= kBarLimit) return static_cast<int>(std::clamp<std::int64_t>(value, 0, maximum));
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, maximum) / (maximum / kBarLimit + 1));
}

}  // namespace

TWidgetProgressDisplay::TWidgetProgressDisplay(QProgressBar& bar, QLabel& status, QLabel& percent, QLabel& error)
    : bar_(bar), status_(status), percent_(percent), error_(error) {
  error_.setStyleSheet("color: rgb(0, 0, 255);");
}

void TWidgetProgressDisplay::SetBarMaximum(std::int64_t maximum) {
  // An empty bar (maximum 0) would show Qt's busy animation.
  bar_.setProperty("countMaximum", static_cast<qlonglong>(maximum));
  bar_.setRange(0, std::max(1, BarValue(maximum, maximum)));
}

void TWidgetProgressDisplay::SetBarPosition(std::int64_t position) {
  const std::int64_t maximum = bar_.property("countMaximum").toLongLong();
  bar_.setValue(BarValue(position, std::max<std::int64_t>(maximum, 1)));
}

void TWidgetProgressDisplay::SetPercentText(const std::string& text) {
  percent_.setText(QString::fromStdString(text));
}

void TWidgetProgressDisplay::SetStatusText(const std::string& text) {
  status_.setText(QString::fromStdString(text));
  status_.setToolTip(status_.text());
}

void TWidgetProgressDisplay::SetErrorText(const std::string& text) {
  error_.setText(QString::fromStdString(text));
  error_.setToolTip(error_.text());
}

void TMemoOutput::Clear() { memo_.clear(); }

void TMemoOutput::AddLine(const std::string& text) {
  // Line breaks inside a text (a write error's column list) stay lines.
  memo_.appendPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
}

}  // namespace larkspan

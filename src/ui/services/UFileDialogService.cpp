/*
 * Opens Qt file dialogs from a plain request: the initial path joins folder and file name, the
 * filter is converted from pipe-separated pairs of description and patterns to Qt's form, and a
 * saved name gains the default extension when it has none. Qt returns an empty name on cancel,
 * which becomes nullopt. The scripted service records each request and hands out queued answers in
 * order.
 */
#include "ui/services/UFileDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <stdexcept>

namespace larkspan {
namespace {

// Keeps empty pieces: "a||b" gives "a", "", "b", and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

QString InitialPath(const TFileDialogRequest& request) {
  if (request.FileName.empty()) return QString::fromStdString(request.InitialFolder);
  // A file name that contains a slash is treated as a path and used alone, without the folder.
  if (request.InitialFolder.empty() || request.FileName.find('/') != std::string::npos) {
    return QString::fromStdString(request.FileName);
  }
  std::string folder = request.InitialFolder;
  // The folder is known to be non-empty here, so back() is valid.
  if (folder.back() != '/') folder += '/';
  return QString::fromStdString(folder + request.FileName);
}

std::optional<std::string> Chosen(const QString& fileName) {
  if (fileName.isEmpty()) return std::nullopt;
  return fileName.toStdString();
}

}  // namespace

std::string ToQtFileFilter(const std::string& filter) {
  if (filter.empty()) return {};
  const std::vector<std::string> parts = Split(filter, '|');
  std::string result;
  // Steps through description and pattern pairs: "Text|*.txt;*.log|All|*" becomes "Text (*.txt
  // *.log);;All (*)". A final description with no pattern gets "*".
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string patterns = i + 1 < parts.size() ? parts[i + 1] : "*";
    for (char& c : patterns) {
      if (c == ';') c = ' ';
    }
    if (!result.empty()) result += ";;";
    result += parts[i] + " (" + patterns + ")";
  }
  return result;
}

std::string WithDefaultExtension(const std::string& fileName, const std::string& defaultExt) {
  if (defaultExt.empty() || fileName.empty()) return fileName;
  const auto slash = fileName.find_last_of('/');
  const auto dot = fileName.find_last_of('.');
  // Only a dot after the last slash counts as an extension: "dir.v2/report" gains the default
  // extension, while "report.txt" stays as it is.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return fileName;
  return fileName + "." + defaultExt;
}

std::optional<std::string> TQtFileDialogService::OpenFileName(const TFileDialogRequest& request) {
  return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(request.Title),
                                             InitialPath(request),
                                             QString::fromStdString(ToQtFileFilter(request.Filter))));
}

std::optional<std::string> TQtFileDialogService::SaveFileName(const TFileDialogRequest& request) {
  auto chosen = Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                                    QString::fromStdString(request.Title), InitialPath(request),
                                                    QString::fromStdString(ToQtFileFilter(request.Filter))));
  // Only the save dialog adds the default extension; open returns the chosen name unchanged.
  if (chosen) *chosen = WithDefaultExtension(*chosen, request.DefaultExt);
  return chosen;
}

std::optional<std::string> TScriptedFileDialogService::OpenFileName(const TFileDialogRequest& request) {
  return Next(request);
}

std::optional<std::string> TScriptedFileDialogService::SaveFileName(const TFileDialogRequest& request) {
  return Next(request);
}

std::optional<std::string> TScriptedFileDialogService::Next(const TFileDialogRequest& request) {
  Requests.push_back(request);
  // The request is recorded before the check, so a test can still see which dialog ran out of
  // answers.
  if (Answers.empty()) throw std::logic_error("No scripted answer for the file dialog: " + request.Title);
  auto answer = Answers.front();
  Answers.pop_front();
  return answer;
}

}  // namespace larkspan

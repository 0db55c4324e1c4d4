#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace larkspan {

// What an open or save dialog is asked with. Filter is written as pairs of
// description and patterns joined by "|" ("Import From Table
// Session(*.uld)|*.uld"), patterns separated by ";".
struct TFileDialogRequest {
  std::string Title;
  std::string Filter;
  std::string DefaultExt;  // without the dot; added to a typed name without one
  std::string InitialFolder;
  std::string FileName;
};

// Open and save file dialogs; nothing when the user cancels.
class IFileDialogService {
public:
  virtual ~IFileDialogService() = default;
  virtual std::optional<std::string> OpenFileName(const TFileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileName(const TFileDialogRequest& request) = 0;
};

class TQtFileDialogService : public IFileDialogService {
public:
  std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override;
};

// Answers from a script (nothing = cancelled); an unscripted dialog fails.
class TScriptedFileDialogService : public IFileDialogService {
public:
  std::deque<std::optional<std::string>> Answers;
  std::vector<TFileDialogRequest> Requests;

  std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override;

private:
  std::optional<std::string> Next(const TFileDialogRequest& request);
};

// "Text(*.txt)|*.txt;*.log|All|*" -> "Text(*.txt) (*.txt *.log);;All (*)".
std::string ToQtFileFilter(const std::string& filter);
// The file name with "." + defaultExt appended when it has no extension.
std::string WithDefaultExtension(const std::string& fileName, const std::string& defaultExt);

}  // namespace larkspan

/*
 * Builds a conversion session from a kind's options and the per-kind models the registry makes,
 * and owns every model in one list. Save, load, compare, copy and logging all run over that list
 * in order. CheckSessionFile screens a file before any model reads it; LoadFromFile then loads
 * each model and checks the kind against the registry. SaveToFile backs up the file and writes it,
 * and only then records its name. NewCopy passes the options through a temporary file into a new
 * session of the same kind.
 */
#include "convert/session/UConvertSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/UItemMapOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/session/UConvertGlobalStore.h"
#include "convert/session/UConvertSessionObjectFactory.h"
#include "core/UAppUtils.h"
#include "log/ULog.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8.h"

namespace larkspan {

void CheckSessionFile(const std::string& fileName, const std::string& section) {
  std::string bytes;
  try {
    // A missing file gives false and an I/O failure a system_error; both become runtime_error
    // messages that name the file.
    if (!ReadWholeFile(fileName, bytes)) {
      throw std::runtime_error("Session file \"" + fileName + "\" does not exist");
    }
  } catch (const std::system_error& e) {
    throw std::runtime_error("Cannot read session file \"" + fileName + "\": " + e.what());
  }
  const std::string text = DecodeText(bytes, DetectTextEncoding(bytes));
  // A NUL left after decoding means binary content, not INI text.
  if (text.find('\0') != std::string::npos) {
    throw std::runtime_error("\"" + fileName + "\" is not a session file: it is not an INI text file");
  }
  bool inSection = false, found = false;
  std::size_t lineNumber = 0, start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimBlanks(std::string_view(text).substr(start, end - start));
    ++lineNumber;
    // A "\r\n" pair counts as one line end, and so does a lone "\r" or "\n". So "A=1\r\n\nB=2" is
    // three lines, the second of them empty.
    start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (line.starts_with('[')) {
      const auto close = line.find(']');
      // A "[" line without "]" ends the current section. Once a matching header has been seen,
      // found stays true even when later sections differ.
      inSection = close != std::string_view::npos &&
                  SameTextAscii(TrimBlanks(line.substr(1, close - 1)), section);
      found = found || inSection;
      continue;
    }
    // Lines outside the section are never checked; blank lines and ";" comments inside it pass.
    if (!inSection || line.empty() || line.starts_with(';')) continue;
    if (line.find('=') == std::string_view::npos) {
      throw std::runtime_error("Session file \"" + fileName + "\" is damaged or cut short: line " +
                               std::to_string(lineNumber) + " of section [" + section +
                               "] is not Key=Value: \"" + std::string(line) + "\"");
    }
  }
  if (!found) {
    throw std::runtime_error("\"" + fileName + "\" is not a session file: it has no section [" +
                             section + "]");
  }
}

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> convertTypeOptions,
                                 const TConvertSessionObjectFactory& registry)
    : convertTypeOptions_(convertTypeOptions.get()) {
  std::unique_ptr<TSourceSetOptions> sourceSetOptions =
      registry.NewSourceSetOptions(*convertTypeOptions);
  sourceSetOptions_ = sourceSetOptions.get();
  std::unique_ptr<TDestSetOptions> destSetOptions = registry.NewDestSetOptions(*convertTypeOptions);
  destSetOptions_ = destSetOptions.get();
  std::unique_ptr<TItemMapOptions> itemMapOptions = registry.NewItemMapOptions(*convertTypeOptions);
  itemMapOptions_ = itemMapOptions.get();
  itemMapOptions_->SetSourceSet(sourceSetOptions_);
  itemMapOptions_->SetDestSet(destSetOptions_);
  auto rowsSelectOptions = std::make_unique<TConvertRowsSelectOptions>();
  rowsSelectOptions_ = rowsSelectOptions.get();
  auto miscOptions = std::make_unique<TConvertMiscOptions>();
  miscOptions_ = miscOptions.get();
  // This push order is the order in which every model is saved, loaded, compared and logged.
  models_.push_back(std::move(convertTypeOptions));
  models_.push_back(std::move(sourceSetOptions));
  models_.push_back(std::move(destSetOptions));
  models_.push_back(std::move(itemMapOptions));
  models_.push_back(std::move(rowsSelectOptions));
  models_.push_back(std::move(miscOptions));
}

TConvertSession::~TConvertSession() = default;

void TConvertSession::AddModel(std::unique_ptr<TDataConvertModel> model) {
  models_.push_back(std::move(model));
}

void TConvertSession::SaveToFile(const std::string& fileName) {
  // The backup comes first: if copying throws, nothing is written and FileName stays as it was.
  if (std::filesystem::exists(fileName)) {
    std::filesystem::copy_file(fileName, fileName + ".bak",
                               std::filesystem::copy_options::overwrite_existing);
  }
  SaveSessionOptions(fileName);
  // Only a file that was written becomes the session's file and a recent one.
  FileName = fileName;
  MruList.Add(fileName);
}

void TConvertSession::SaveSessionOptions(const std::string& fileName) { WriteModels(fileName); }

void TConvertSession::WriteModels(const std::string& fileName) const {
  TMyIniFile ini(fileName);
  TIniFileUpdate update(ini);
  for (const auto& model : models_) model->WriteSessionOptions(ini, Section());
  // Commit runs only after every model has written its keys, so an exception from any model skips
  // it.
  update.Commit();
}

void TConvertSession::LoadFromFile(const std::string& fileName) {
  // The check uses the expanded path, while the models read the name as given.
  CheckSessionFile(ExpandFileName(fileName), Section());
  for (const auto& model : models_) {
    model->LoadSessionOptions(fileName, Section());
    model->Refresh();
  }
  TConvertTypeOptions& kind = *convertTypeOptions_;
  auto* registry = TConvertGlobalStore::SessionObjectFactory();
  // An empty ConvertType is taken from the file's extension. This needs a registry; an extension
  // it does not list leaves ConvertType empty.
  if (kind.ConvertType.empty() && registry) {
    kind.ConvertType = registry->GetConvertTypeByExt(std::filesystem::path(fileName).extension().string());
  }
  if (registry && !kind.ConvertType.empty() && !registry->IsRegisteredConvertType(kind.ConvertType)) {
    throw std::runtime_error("Session file \"" + fileName + "\": key \"ConvertType\" has an unknown value \"" +
                             kind.ConvertType + "\"");
  }
  // A file without the side types still names its kind.
  kind = *kind.Clone();
  // Set only after every model has loaded and the kind has passed its check, so a failed load
  // never records the file.
  FileName = fileName;
  MruList.Add(fileName);
}

bool TConvertSession::SameAs(const TTaskSession& other) const {
  const auto* that = dynamic_cast<const TConvertSession*>(&other);
  // A session of another class, or with a different number of models, differs; otherwise the
  // models compare pairwise in list order.
  if (!that || that->models_.size() != models_.size()) return false;
  for (std::size_t i = 0; i < models_.size(); ++i) {
    if (!models_[i]->SameAs(*that->models_[i])) return false;
  }
  return true;
}

bool TConvertSession::IsEmpty() const {
  // A session with a file name is never empty.
  if (!FileName.empty()) return false;
  // A session is empty when its source offers no item or names no table or
  // query: the destination's description is never empty, so it cannot tell.
  return GetItemCount() == 0 || !sourceSetOptions_->SourceOptions().HasSource();
}

int TConvertSession::GetItemCount() const { return itemMapOptions_->GetItemCount(); }

std::string TConvertSession::GetCurrentItemName() const {
  std::string name;
  sourceSetOptions_->SourceOptions().GetItemName(name);
  return name;
}

std::string TConvertSession::GetCurrentDestName() const {
  return destSetOptions_->DestOptions().GetDestTableName();
}

void TConvertSession::ConfigOne(int index) {
  itemMapOptions_->ConfigItem(index);
  LogModelDescriptions();
}

void TConvertSession::AfterConvertOne(int /*index*/) { itemMapOptions_->ExecuteCreateTables(); }

std::vector<std::string> TConvertSession::TakeNotes() { return itemMapOptions_->TakeNotes(); }

std::unique_ptr<TConvertSession> TConvertSession::NewCopy() const {
  std::string path = (std::filesystem::temp_directory_path() / "larkspan-session-XXXXXX").string();
  // mkstemp creates the file under a unique name that replaces XXXXXX in path. Only the name is
  // needed, so the descriptor is closed at once.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create a temporary session file");
  ::close(fd);
  // The guard deletes the temporary file on every exit, including exceptions. It refers to path,
  // which is declared before it and so outlives it.
  struct TRemove {
    const std::string& path;
    ~TRemove() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } remove{path};
  WriteModels(path);
  std::unique_ptr<TTaskSession> same = NewSameKind();
  // If the cast fails, same still owns the new session and frees it as the exception leaves.
  // release runs only after the cast has succeeded.
  auto* copy = dynamic_cast<TConvertSession*>(same.get());
  if (!copy) throw std::logic_error("TConvertSession.NewCopy: the registry made another kind of session");
  same.release();
  std::unique_ptr<TConvertSession> owned(copy);
  for (const auto& model : owned->models_) {
    model->LoadSessionOptions(path, Section());
    model->Refresh();
  }
  return owned;
}

void TConvertSession::AdoptItemRun(const TConvertSession& worker, int index) {
  itemMapOptions_->AdoptItemRun(*worker.itemMapOptions_, index);
}

std::unique_ptr<TTaskSession> TConvertSession::NewSameKind() const {
  auto* registry = TConvertGlobalStore::SessionObjectFactory();
  if (!registry) throw std::runtime_error("TConvertSession.NewSameKind: no session registry");
  return registry->NewSession(convertTypeOptions_->Clone());
}

void TConvertSession::GetDescription(std::string& text) const {
  std::string source, dest;
  sourceSetOptions_->GetDescription(source);
  destSetOptions_->GetDescription(dest);
  // The two parts are joined with a CRLF line break.
  text = "From : " + source + "\r\nTo : " + dest;
}

void TConvertSession::LogModelDescriptions() const {
  TLogger& log = TLog::GetGlobalLogger();
  std::string text;
  for (const auto& model : models_) {
    model->GetDescription(text);
    log.Debug(text);
  }
}

void TConvertSession::SaveTemplateCopy() const {
  TLogger& log = TLog::GetGlobalLogger();
  std::string path;
  try {
    path = GetAppDataFolder("Larkspan") + "recent." + DefaultExt;
    // Replacing the file with a blank line first makes WriteModels start from no keys, since
    // WriteModels keeps keys that no model writes.
    WriteFileAtomically(path, "\r\n");
  } catch (const std::exception& e) {
    log.Debug("Cannot create template session file \"" + path + "\": " + e.what());
    return;
  }
  try {
    WriteModels(path);
    std::string text;
    // The file just written is read back and logged whole at debug level.
    ReadWholeFile(path, text);
    log.Debug(text);
  } catch (const std::exception& e) {
    log.Debug(std::string("Cannot dump session file: ") + e.what());
  }
}

}  // namespace larkspan

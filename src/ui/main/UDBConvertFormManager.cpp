/*
 * Opens SQL windows for one side through the pager, captioned with a side prefix. It then hands a
 * file or a statement to the new window through its ISqlWindow interface. A creation failure
 * inside the pager's factory leaves no window and a nullptr result.
 */
#include "ui/main/UDBConvertFormManager.h"

#include <QWidget>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "db/UDBObjectFactory.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UWorkbenchRegistry.h"

namespace larkspan {
namespace {

ISqlWindow& SqlWindowOf(QWidget* form) {
  auto* window = dynamic_cast<ISqlWindow*>(form);
  // A created window that lacks the ISqlWindow interface throws logic_error here.
  if (!window) throw std::logic_error("The SQL window class does not implement ISqlWindow");
  return *window;
}

}  // namespace

std::string TDBConvertFormManager::Prefix(const std::string& sideName, TDBObjectFactory& side) {
  // For example, "Source" with a provider named "MySQL" gives "Source MySQL:".
  return sideName + " " + side.GetConnection().ProviderName + ":";
}

QWidget* TDBConvertFormManager::AddSqlForm(TDBObjectFactory& side, const std::string& caption) {
  return pager_.AddForm(
      [&side](QWidget* parent) {
        std::unique_ptr<QWidget> form(TSqlWindowRegistry::Create(side, parent));
        // Checked inside the factory, so a window without ISqlWindow throws there. The unique_ptr
        // deletes it, and the pager reports the error and returns nullptr.
        SqlWindowOf(form.get());
        return form.release();
      },
      QString::fromStdString(caption));
}

QWidget* TDBConvertFormManager::NewSqlForm(TDBObjectFactory& side, const std::string& prefix) {
  return AddSqlForm(side, prefix + " Query");
}

QWidget* TDBConvertFormManager::OpenSqlFile(TDBObjectFactory& side, const std::string& fileName,
                                            const std::string& prefix) {
  QWidget* form = AddSqlForm(side, prefix + " " + std::filesystem::path(fileName).filename().string());
  // A file is loaded only into a window that was actually created.
  if (form) SqlWindowOf(form).LoadSqlFile(fileName);
  return form;
}

QWidget* TDBConvertFormManager::ShowTableData(TDBObjectFactory& side, const std::string& statement,
                                              const std::string& prefix) {
  // The whole statement becomes part of the tab caption.
  QWidget* form = AddSqlForm(side, prefix + " " + statement);
  if (form) SqlWindowOf(form).ShowTableData(statement);
  return form;
}

int TDBConvertFormManager::FormCount() const { return pager_.FormCount(); }

bool TDBConvertFormManager::CloseAll() { return pager_.CloseAll(); }

}  // namespace larkspan

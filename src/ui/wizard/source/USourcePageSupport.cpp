/*
 * Helpers the source pages share, each reaching global state: the source side's DB object factory
 * and the session kind registry published in TConvertGlobalStore.
 */
#include "ui/wizard/source/USourcePageSupport.h"

#include <QWidget>
#include <memory>
#include <stdexcept>

#include "convert/options/USourceSide.h"
#include "convert/session/UConvertGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "platform/data/Connection.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

TDBDictionary* ConnectedSourceDictionary(const char* user) {
  TDBDictionary& dictionary = RequireSourceDBObjectFactory(user).GetDBDictionary();
  const data::TConnection* connection = dictionary.Connection();
  // Null for a dictionary with no connection as well as for a closed one.
  return connection && connection->Connected() ? &dictionary : nullptr;
}

TConvertSessionUIObjectFactory SourcePageRegistry(const char* user) {
  TConvertSessionObjectFactory* registry = TConvertGlobalStore::SessionObjectFactory();
  // The caller's name leads the message, so the failure says who asked.
  if (!registry) throw std::logic_error(std::string(user) + ": the session kind registry is not set up");
  return TConvertSessionUIObjectFactory(*registry);
}

void ShowInputMessage(const std::string& text, QWidget& control) {
  TUIServices::Messages().ShowMessage(text);
  control.setFocus(Qt::OtherFocusReason);
}

QWidget* ShowSourceStatement(const std::string& statement) {
  TDBObjectFactory& side = RequireSourceDBObjectFactory("ShowSourceStatement");
  // Owned here until checked, so a window that fails the check below is deleted.
  std::unique_ptr<QWidget> window(TSqlWindowRegistry::Create(side, nullptr));
  auto* sql = dynamic_cast<ISqlWindow*>(window.get());
  if (!sql) throw std::logic_error("The SQL window class does not implement ISqlWindow");
  // Qt deletes the window when it closes; the returned pointer is then dangling.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowFlag(Qt::Window);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  sql->ShowTableData(statement);
  return window.release();
}

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>

#include "db/UTableInfo.h"
#include "platform/StringList.h"

class QWidget;

namespace larkspan {

class TCreateTableDlg;
class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;

// Shows the table designer for one use: a new table prefilled from the
// helper, or a given description. The reader, the builder (bound to the
// side's SQL executor) and the helper are the caller's.
class TCreateTableCommand {
public:
  TCreateTableCommand(TDBDictionary& reader, TTableCreator& creator, TTableCreateHelper& helper,
                      QWidget* parent = nullptr);
  ~TCreateTableCommand();
  TCreateTableCommand(const TCreateTableCommand&) = delete;
  TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

  // True when the user created the table.
  bool ExecuteNew();
  bool ExecuteForTableInfo(const TTableInfo& info);
  // The table name as it stood in the designer when it closed.
  std::string GetTableName() const;

private:
  TCreateTableDlg& NewDialog();
  bool ShowDialog();

  TDBDictionary& reader_;
  TTableCreator& creator_;
  TTableCreateHelper& helper_;
  QWidget* parent_;
  std::unique_ptr<TCreateTableDlg> dialog_;
  TStringList fieldList_;
};

}  // namespace larkspan

/*
 * Runs the table designer dialog once for each Execute call. NewDialog builds a fresh dialog bound
 * to the caller's creator and reader. ExecuteNew fills that dialog from the helper's schema, name
 * and prefilled field list, while ExecuteForTableInfo loads a given table description instead.
 * Both return the dialog's Result after its modal loop, and GetTableName reads the name from the
 * latest dialog.
 */
#include "ui/createtable/UCreateTableCommand.h"

#include "platform/Utf8.h"
#include "schema/UTableCreator.h"
#include "ui/createtable/UCreateTableDlg.h"
#include "ui/createtable/UTableCreateHelper.h"

namespace larkspan {

TCreateTableCommand::TCreateTableCommand(TDBDictionary& reader, TTableCreator& creator,
                                         TTableCreateHelper& helper, QWidget* parent)
    : reader_(reader), creator_(creator), helper_(helper), parent_(parent) {}

TCreateTableCommand::~TCreateTableCommand() = default;

TCreateTableDlg& TCreateTableCommand::NewDialog() {
  // Replaces any earlier dialog, so GetTableName reports only the one shown last.
  dialog_ = std::make_unique<TCreateTableDlg>(parent_);
  dialog_->SetTableCreator(&creator_);
  dialog_->SetReader(reader_);
  return *dialog_;
}

bool TCreateTableCommand::ShowDialog() {
  dialog_->exec();
  // Result decides, not exec's return code: it is true once any table was created, even if a later
  // attempt failed.
  return dialog_->Result();
}

bool TCreateTableCommand::ExecuteNew() {
  TCreateTableDlg& dialog = NewDialog();
  if (!helper_.Schema.empty()) dialog.SelectSchema(helper_.Schema);
  dialog.SetTableName(helper_.TableName);
  // The field list is kept as a member and then copied into the dialog, using the creator's
  // default type for entries that have no type.
  fieldList_ = helper_.PrefillFieldList(creator_.DefaultType());
  dialog.SetFieldList(fieldList_);
  dialog.FillFromFieldList();
  return ShowDialog();
}

bool TCreateTableCommand::ExecuteForTableInfo(const TTableInfo& info) {
  NewDialog().LoadTableInfo(info);
  return ShowDialog();
}

std::string TCreateTableCommand::GetTableName() const {
  // The table is created under the trimmed name.
  return dialog_ ? std::string(TrimBlanks(dialog_->GetTableName())) : std::string();
}

}  // namespace larkspan

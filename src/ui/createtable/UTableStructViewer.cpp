/*
 * Shows a table's stored description read-only in the create-table dialog. The dialog is made
 * once, with a DDL builder of the side's kind, and is refilled from the side's dictionary on each
 * Show.
 */
#include "ui/createtable/UTableStructViewer.h"

#include "db/UDBObjectFactory.h"
#include "schema/UTableCreator.h"
#include "ui/createtable/UCreateTableDlg.h"

namespace larkspan {

TTableStructViewer::TTableStructViewer(TDBObjectFactory& side, QWidget* parent)
    : side_(side),
      creator_(TTableCreator::NewTableCreator(side.GetDBType())),
      dialog_(std::make_unique<TCreateTableDlg>(parent)) {
  dialog_->SetViewOnly();
  dialog_->SetTableCreator(creator_.get());
}

TTableStructViewer::~TTableStructViewer() = default;

void TTableStructViewer::Show(const std::string& schema, const std::string& table) {
  TDBDictionary& dictionary = side_.GetDBDictionary();
  dialog_->SetReader(dictionary);
  // exec blocks until the user closes the dialog; the dialog object is kept for the next Show.
  dialog_->LoadTableInfo(dictionary.GetTableInfo(schema, table));
  dialog_->ViewForm();
  dialog_->exec();
}

}  // namespace larkspan

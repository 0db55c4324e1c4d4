#include "convert/write/UOneByOneExecutor.h"

#include <stdexcept>

#include "convert/write/USqlCreator.h"
#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "parse/UConvertError.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"

namespace larkspan {

namespace {

// The statement and the message, keeping the kind of error.
[[noreturn]] void RaiseWithStatement(const std::string& sql) {
  try {
    throw;
  } catch (const data::EDatabaseError& error) {
    throw data::EDatabaseError(sql + "\r\n" + error.what(), error.NativeError, error.SqlState);
  } catch (const std::exception& error) {
    throw std::runtime_error(sql + "\r\n" + error.what());
  }
}

// The declared type a field's values are bound with, the same every row so
// that a prepared statement keeps its parameter types.
data::TFieldType BindType(TValueClass valueClass, bool useUnicode) {
  using enum data::TFieldType;
  switch (valueClass) {
    case TValueClass::Text:
      return useUnicode ? ftWideString : ftString;
    case TValueClass::TextLob:
      return useUnicode ? ftWideMemo : ftMemo;
    case TValueClass::Binary:
      return ftBlob;
    default:
      return ftUnknown;
  }
}

constexpr std::int64_t kLoggedDateRows = 20;

}  // namespace

TOneByOneExecutor::TOneByOneExecutor() : TDBWriteExecutor(1) {}
TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetQuery(data::TQuery* query) {
  TDBWriteExecutor::SetQuery(query);
  helper_ = TDBObjectFactory::NewDBHelper(GetShortDBType(query->Connection().ProviderName));
}

void TOneByOneExecutor::Prepare() {
  data::TQuery& query = Query();
  data::TConnection& connection = query.Connection();
  if (!helper_) throw std::logic_error("TOneByOneExecutor.Prepare: no query is set");
  dateLog_.clear();
  commitInterval_ = helper_->GetCommitCount();
  const auto unicode = connection.SpecificOptions.find("UseUnicode");
  useUnicode_ = unicode != connection.SpecificOptions.end() && FlagTextToBool(unicode->second);
  useTransaction_ = helper_->UseTransaction();
  // A transaction an earlier run left open holds nothing of this run.
  if (useTransaction_ && connection.InTransaction()) connection.Rollback();
  if (useTransaction_) helper_->ReadTransactionSettings(connection);
  if (query.Prepared()) query.Unprepare();

  TSqlCreator& creator = Creator();
  const std::string sql = creator.GetWriteSql();
  query.SetSQL(sql);
  params_.assign(creator.FieldCount(), nullptr);
  try {
    if (!creator.HasLobFields()) query.Prepare();
    if (useTransaction_) connection.StartTransaction();
    for (std::size_t i = 0; i < creator.FieldCount(); ++i) {
      params_[i] = &query.ParamByName(creator.ParamName(i));
      params_[i]->Clear();
      params_[i]->SetDataType(BindType(creator.ValueClass(i), useUnicode_));
    }
  } catch (...) {
    RaiseWithStatement(sql);
  }
  rowOpen_ = false;
  values_.Clear();
  if (useTransaction_) {
    const auto rows = static_cast<std::size_t>(commitInterval_);
    values_.Reserve(rows, rows * creator.FieldCount());
  }
  lastRow_ = -1;
}

void TOneByOneExecutor::StartRow(std::int64_t row) {
  values_.StartRow(row);
  rowOpen_ = true;
  rowBytes_ = 0;
  logDates_ = row <= kLoggedDateRows;
}

void TOneByOneExecutor::BindValue(std::size_t i, std::string_view value, bool isNull) {
  TSqlCreator& creator = Creator();
  data::TParam& param = *params_.at(i);
  param.Clear();
  if (logDates_ && creator.ValueClass(i) == TValueClass::Date) {
    dateLog_.append(creator.FieldName(i)).append("=>\"").append(value).append("\"    ");
  }
  const TBindValue& bind = creator.GetBindValue(i, value, isNull);
  switch (bind.Kind) {
    case TBindValue::TKind::Null:
      return;
    case TBindValue::TKind::Boolean:
      param.SetBoolean(bind.Boolean);
      break;
    case TBindValue::TKind::Bytes:
      param.SetBytes(bind.Text);
      break;
    case TBindValue::TKind::Text:
    case TBindValue::TKind::Number:
    case TBindValue::TKind::Date:
      // Numbers go as their exact text, which the server converts to the
      // column's type without a detour through a double.
      param.SetString(bind.Text);
      break;
  }
  rowBytes_ += param.Value().Text.size() + sizeof(std::int64_t);
}

void TOneByOneExecutor::SetValue(std::int64_t row, std::size_t i, std::string_view value,
                                 bool isNull) {
  if (!rowOpen_ || i == 0) StartRow(row);
  values_.Add(value, isNull);
  try {
    BindValue(i, value, isNull);
  } catch (const EConvertError& error) {
    rowOpen_ = false;
    throw EConvertError("TOneByOneExecutor.SetValue " + Creator().FieldName(i) + "\r\n" +
                        error.what());
  } catch (const std::exception& error) {
    rowOpen_ = false;
    throw std::runtime_error("TOneByOneExecutor.SetValue " + Creator().FieldName(i) + "\r\n" +
                             error.what());
  }
}

void TOneByOneExecutor::PostRow(std::int64_t row) {
  if (!rowOpen_) throw std::logic_error("TOneByOneExecutor.PostRow: the row has no values");
  data::TQuery& query = Query();
  lastRow_ = row;
  rowOpen_ = false;
  values_.FinishRow();
  const std::size_t bytes = query.SQL().size() + rowBytes_;
  if (!FitsServer(bytes)) {
    RowFailed(values_, values_.RowCount() - 1, TooLargeMessage(bytes));
    values_.DropLastRow();
  } else {
    try {
      query.Execute();
    } catch (const data::EDatabaseError& error) {
      if (!dateLog_.empty()) {
        TLog::GetGlobalLogger().Error("In TUniDBWriter.Write, All Date: " + dateLog_);
      }
      message_.assign(query.SQL()).append("\r\n").append(error.what());
      // The row is a failed row even when its error took the whole
      // transaction with it: it is reported now, once, and goes to the bad
      // records. Running it again could land it in the table as well, and
      // an error such as a deadlock says nothing about the row's values.
      RowFailed(values_, values_.RowCount() - 1, message_);
      values_.DropLastRow();
      if (useTransaction_ && helper_->TransactionRolledBack(query.Connection(), error)) {
        RestoreTransaction();
      }
    }
  }
  dateLog_.clear();
  if (!useTransaction_) values_.Clear();
  if (useTransaction_ && (row + 1) % commitInterval_ == 0) {
    CommitKeptRows();
    query.Connection().StartTransaction();
  }
}

void TOneByOneExecutor::CommitKeptRows() {
  try {
    Query().Connection().Commit();
  } catch (const std::exception& error) {
    // The connection is gone and the server rolled the transaction back:
    // none of the rows since the last commit is in the table. Each is a
    // failed row, kept with its values, before the step fails.
    message_.assign("The commit failed, so the row was not written:\r\n").append(error.what());
    for (std::size_t kept = 0; kept < values_.RowCount(); ++kept) RowFailed(values_, kept, message_);
    values_.Clear();
    throw;
  }
  values_.Clear();
}

void TOneByOneExecutor::RestoreTransaction() {
  data::TQuery& query = Query();
  data::TConnection& connection = query.Connection();
  // Every pass drops the row that failed in it, so this ends.
  bool rolledBack = true;
  while (rolledBack) {
    rolledBack = false;
    TLog::GetGlobalLogger().Warn("The server rolled back the open transaction; the " +
                                 std::to_string(values_.RowCount()) +
                                 " rows written since the last commit are written again");
    // Ends the transaction on this side too (the server has none open, or
    // one that can only be rolled back).
    connection.Rollback();
    connection.StartTransaction();
    for (std::size_t kept = 0; kept < values_.RowCount();) {
      try {
        for (std::size_t i = 0; i < values_.ValueCount(kept); ++i) {
          BindValue(i, values_.Value(kept, i), values_.IsNull(kept, i));
        }
        query.Execute();
        ++kept;
      } catch (const data::EDatabaseError& error) {
        message_.assign(query.SQL()).append("\r\n").append(error.what());
        RowFailed(values_, kept, message_);
        values_.DropRow(kept);
        if (helper_->TransactionRolledBack(connection, error)) {
          rolledBack = true;
          break;
        }
      } catch (const std::exception& error) {
        RowFailed(values_, kept, error.what());
        values_.DropRow(kept);
      }
    }
    dateLog_.clear();
  }
}

void TOneByOneExecutor::Finish() {
  data::TQuery& query = Query();
  rowOpen_ = false;
  if (useTransaction_ && query.Connection().InTransaction()) CommitKeptRows();
  if (query.Prepared()) query.Unprepare();
  values_.Clear();
  dateLog_.clear();
}

}  // namespace larkspan

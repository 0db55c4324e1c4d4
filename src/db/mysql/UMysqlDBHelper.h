#pragma once

#include "db/UDBHelper.h"

namespace larkspan {

class TMysqlDBHelper : public TDBHelper {
public:
  LARKSPAN_CLASS_NAME(TMysqlDBHelper)

  // `name`, with "`" doubled inside.
  std::string QuoteName(const std::string& name) const override { return QuoteWith(name, '`', '`'); }
  // A text without a quote, backslash, NUL, CR, LF or ctrl-Z needs no
  // escaping in any sql_mode and is appended as it is. Otherwise, with a
  // bound connection the client library escapes, so the text is right
  // whatever the server's sql_mode (NO_BACKSLASH_ESCAPES included); without
  // one, backslash escapes are written as the client library writes them.
  void AppendEscaped(std::string& out, std::string_view text) const override;
  int GetCommitCount() const override { return 50; }
  // Reads innodb_rollback_on_timeout of the session.
  void ReadTransactionSettings(data::TConnection& connection) override;
  // A deadlock (1213) always undoes the transaction; a lock wait timeout
  // (1205) only with innodb_rollback_on_timeout, else just the statement.
  bool TransactionRolledBack(data::TConnection& connection,
                             const data::EDatabaseError& error) override;
  std::string GetUpsertSql(const std::string& schema, const std::string& table,
                           const TStringList& values, const TStringList& fields,
                           const std::string& keyField) const override;
  bool NeedStringToDateFunction() const override { return true; }
  std::string GetStringToDateFunction(data::TFieldType) const override { return "str_to_date"; }
  std::string GetTestSql() const override { return "select now()"; }
  std::string GetUtf8ScriptPreamble() const override { return "SET NAMES utf8mb4;\r\n"; }
  std::string GetTopSql(const std::string& sql, int count) const override {
    return sql + " limit " + std::to_string(count);
  }
  std::string GetClobTypeNames() const override { return "TEXT"; }
  // True when the statement holds "select" at most once.
  bool CanGetRecordCount(const std::string& sql) const override;
  // When the varchar lengths add up to more than 15,000, every varchar
  // longer than 250 becomes text (the row size limit of a utf8mb4 table).
  void AdjustFieldTypes(TStringList& nameTypes) const override;

private:
  bool rollbackOnTimeout_ = false;
};

}  // namespace larkspan

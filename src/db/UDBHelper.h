#pragma once

#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/data/FieldType.h"
#include "platform/StringList.h"

namespace larkspan {

namespace data {
class TConnection;
class EDatabaseError;
}

// What differs between SQL dialects in small ways: quoting names, string
// literals, limiting a query, commit sizes, upserts, parameter conversions.
// Stateless, except that a helper may be bound to a connection so that
// string escaping follows that connection's server settings, and that it
// may keep what ReadTransactionSettings found out about a session.
class TDBHelper : public TObject {
public:
  LARKSPAN_CLASS_NAME(TDBHelper)

  // Binds the helper to a connection (not owned); optional.
  void SetConnection(data::TConnection* connection) { connection_ = connection; }
  data::TConnection* Connection() const { return connection_; }

  virtual std::string QuoteName(const std::string& name) const { return name; }
  // The text for the inside of a string literal.
  std::string EscapeString(const std::string& text) const;
  // Appends the escaped text to `out` (its storage reused row after row).
  // The base doubles every "'".
  virtual void AppendEscaped(std::string& out, std::string_view text) const;
  // Appends the literal of binary data given as hexadecimal digits (checked
  // by the caller): the base writes X'..'.
  virtual void AppendBinaryLiteral(std::string& out, std::string_view hexDigits) const;
  virtual bool UseTransaction() const { return true; }
  virtual int GetCommitCount() const { return 1000; }
  // Reads how the session on `connection` ends a transaction when a
  // statement fails; once before a run's rows.
  virtual void ReadTransactionSettings(data::TConnection& connection) { (void)connection; }
  // Whether `error`, raised by a statement inside the open transaction on
  // `connection`, made the server undo that whole transaction. The base
  // knows of no such error.
  virtual bool TransactionRolledBack(data::TConnection& connection,
                                     const data::EDatabaseError& error) {
    (void)connection;
    (void)error;
    return false;
  }
  // Values are the value expressions of Fields, one for one. Fails with
  // std::invalid_argument when the two lists differ in length, and with
  // the list's index error when KeyField is not among Fields.
  virtual std::string GetUpsertSql(const std::string& schema, const std::string& table,
                                   const TStringList& values, const TStringList& fields,
                                   const std::string& keyField) const = 0;
  virtual std::string GetParamSql(const std::string& paramName, const std::string& typeText) const;
  virtual std::string GetLobParamSql(const std::string& paramName, const std::string& typeText) const;
  virtual bool NeedStringToDateFunction() const = 0;
  // Fails with "Class: <name> Should implement GetStringToDateFunction" when
  // a date function is needed but not supplied; empty when none is needed.
  virtual std::string GetStringToDateFunction(data::TFieldType fieldType) const;
  virtual std::string GetTestSql() const { return {}; }
  // The statements that open an SQL script file written in UTF-8, so that a
  // client runs it in the character set it was written in whatever its own
  // default (a locale's Latin-1 would store every non-ASCII text garbled).
  virtual std::string GetUtf8ScriptPreamble() const { return {}; }
  virtual std::string GetTopSql(const std::string& sql, int count) const { (void)count; return sql; }
  virtual std::string GetBlobTypeNames() const { return "BLOB"; }
  virtual std::string GetClobTypeNames() const { return "CLOB"; }
  virtual bool CanGetRecordCount(const std::string& sql) const { (void)sql; return true; }
  virtual void AdjustFieldTypes(TStringList& nameTypes) const { (void)nameTypes; }

  // The quoted table, prefixed by the quoted schema and "." when the
  // trimmed schema is not empty.
  std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
  // QuoteName of every entry, joined by "," without blanks.
  std::string QuoteNameList(const TStringList& names) const;

protected:
  // The check every upsert builder makes before pairing values with fields.
  static void CheckUpsertLists(const std::string& table, const TStringList& values,
                               const TStringList& fields);
  // Quotes with `open`/`close`, doubling `close` inside. A name that is
  // already fully quoted (each dot-separated part between the quote
  // characters, inner closing characters doubled) is left as it is.
  static std::string QuoteWith(const std::string& name, char open, char close);

private:
  data::TConnection* connection_ = nullptr;
};

}  // namespace larkspan

#pragma once

#include "db/UDBHelper.h"

namespace larkspan {

class TMsSqlDBHelper : public TDBHelper {
public:
  LARKSPAN_CLASS_NAME(TMsSqlDBHelper)

  // [name], with "]" doubled inside.
  std::string QuoteName(const std::string& name) const override { return QuoteWith(name, '[', ']'); }
  std::string GetUpsertSql(const std::string& schema, const std::string& table,
                           const TStringList& values, const TStringList& fields,
                           const std::string& keyField) const override;
  std::string GetParamSql(const std::string& paramName, const std::string& typeText) const override;
  std::string GetLobParamSql(const std::string& paramName, const std::string& typeText) const override;
  bool NeedStringToDateFunction() const override { return false; }
  // Asks the server: @@TRANCOUNT is 0 once an error (a deadlock victim, a
  // lock timeout under XACT_ABORT, ...) has rolled the transaction back.
  bool TransactionRolledBack(data::TConnection& connection,
                             const data::EDatabaseError& error) override;
  // 0x followed by the digits (T-SQL has no X'..').
  void AppendBinaryLiteral(std::string& out, std::string_view hexDigits) const override {
    out.append("0x").append(hexDigits);
  }
  std::string GetTestSql() const override { return "select getdate()"; }
  std::string GetTopSql(const std::string& sql, int count) const override;
  std::string GetBlobTypeNames() const override { return "IMAGE, VARBINARY(MAX)"; }
  std::string GetClobTypeNames() const override { return "[N]TEXT, [N]VARCHAR(MAX)"; }
};

}  // namespace larkspan

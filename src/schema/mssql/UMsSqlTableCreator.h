#pragma once

#include "schema/UTableCreator.h"

namespace larkspan {

// SQL Server tables: names of at most 128 characters, IDENTITY columns.
class TMsSqlTableCreator : public TTableCreator {
public:
  LARKSPAN_CLASS_NAME(TMsSqlTableCreator)

  TMsSqlTableCreator();

  // The default as an escaped string literal.
  std::string GetDefaultClause(const TFieldInfo& field) const override;
  std::string GetAutoIncrementClause() const override { return " IDENTITY"; }
  std::size_t GetMaxFieldNameLength() const override { return 128; }
  bool SupportsAutoIncrement() const override { return true; }
  const TStringList& DataTypes() const override;
  const TStringList& NoKeyTypes() const override;

protected:
  std::string KindDefaultType() const override { return "nvarchar(255)"; }
};

}  // namespace larkspan

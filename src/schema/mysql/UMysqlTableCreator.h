#pragma once

#include "schema/UTableCreator.h"

namespace larkspan {

// MySQL / MariaDB tables: lower-cased names of at most 64 characters,
// AUTO_INCREMENT, and utf8mb4 so that every character of the source fits.
class TMysqlTableCreator : public TTableCreator {
public:
  LARKSPAN_CLASS_NAME(TMysqlTableCreator)

  TMysqlTableCreator();

  // timestamp: CURRENT_TIMESTAMP; date and datetime: NOW(); bit and
  // boolean: an integer or TRUE/FALSE as it is; anything else an escaped
  // string literal.
  std::string GetDefaultClause(const TFieldInfo& field) const override;
  std::string GetAutoIncrementClause() const override { return " AUTO_INCREMENT"; }
  std::string GetTableOptions() const override;
  std::size_t GetMaxTableNameLength() const override { return 64; }
  std::size_t GetMaxFieldNameLength() const override { return 64; }
  std::string FormatName(const std::string& name) const override;
  bool SupportsAutoIncrement() const override { return true; }
  const TStringList& DataTypes() const override;
  const TStringList& NoKeyTypes() const override;

protected:
  std::string KindDefaultType() const override { return "varchar(255)"; }
  // InnoDB takes an auto-increment column only as the first column of a key.
  bool AutoIncrementLeadsPrimaryKey() const override { return true; }
};

}  // namespace larkspan

#pragma once

#include <vector>

#include "convert/read/UFilterDataReader.h"
#include "platform/StringList.h"

namespace larkspan {

// A window of columns: column i of this reader is the inner reader's column
// at position ColumnMap[i]. A position of -1 stands for a column the source
// does not have: its name and value are empty texts (not NULL).
class TPartColumnDataReader : public TFilterDataReader {
public:
  LARKSPAN_CLASS_NAME(TPartColumnDataReader)

  // `columnMap` holds inner column positions as decimal texts (the source
  // options' selection); it is read here and not kept. Fails with
  // "'<text>' is not a valid integer value" for an entry that is not one.
  TPartColumnDataReader(TDataReader& inner, const TStringList& columnMap);

  const std::vector<int>& ColumnMap() const { return columnMap_; }

  int GetColumnCount() const override { return static_cast<int>(columnMap_.size()); }
  void GetColumnName(int index, std::string& text) const override;
  void GetValue(int index, std::string& text) const override;
  void GetRawValue(int index, std::string& text) const override;
  bool IsNull(int index) const override;

private:
  // The inner position of a column of this reader, or -1.
  int InnerColumn(int index) const { return columnMap_.at(static_cast<std::size_t>(index)); }

  std::vector<int> columnMap_;
};

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "convert/write/UDataWriter.h"

namespace larkspan {

class TSqlCreator;
class TTableStruct;

// A writer into a database table: the destination structure (not owned)
// and the TSqlCreator that renders its statements and values (owned).
class TDBWriter : public TDataWriter {
 public:
  TDBWriter();
  ~TDBWriter() override;
  TDBWriter(const TDBWriter&) = delete;
  TDBWriter& operator=(const TDBWriter&) = delete;

  // Stores the structure and hands it to the creator.
  virtual void SetTableStruct(TTableStruct* structure);
  TTableStruct* TableStruct() const { return structure_; }
  TSqlCreator& SqlCreator() const { return *creator_; }
  // The structure's load type ("Append", "Replace", "Update", "Upsert").
  std::string GetLoadType() const;
  // The write strategy asked for (see UWriteStrategy.h); "auto" lets the
  // writer choose. Raises std::invalid_argument for an unknown name.
  void SetWriteStrategy(std::string_view name);
  const std::string& WriteStrategy() const { return writeStrategy_; }

  TStringList GetWriteFieldNames() const override;
  bool NeedInitBySourceTableStruct() const override { return false; }
  // True when a write field's date format is "auto detect" (any case).
  bool NeedReadSourceSample() const override;
  // The structure detects those formats from the sample rows.
  void ReadSourceSample(const TSampleRows& samples) override;

 protected:
  TTableStruct& Structure() const;

 private:
  TTableStruct* structure_ = nullptr;
  std::unique_ptr<TSqlCreator> creator_;
  std::string writeStrategy_;
};

}  // namespace larkspan

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "convert/write/UFlatFileWriter.h"
#include "convert/write/USqlTemplate.h"

namespace larkspan {

class TSqlCreator;

// Writes a destination's rows as an SQL script instead of into the
// database: "delete from <table>;" first for the load type "Replace", then
// one complete statement per row (insert, update or upsert by the load
// type) with its values as literals, each followed by ";" and CR LF.
//
// Statements and literals come from a TSqlCreator of the destination's kind
// over the same table structure as the database writer's, so a script and a
// direct write store the same values. The creator is bound to no
// connection: texts are escaped as the server reads them by default
// (backslash escapes on; a server in NO_BACKSLASH_ESCAPES mode would read
// them differently). Binary values are hexadecimal literals.
//
// The file is UTF-8 without byte order mark unless another encoding is set
// (see FileEncodingFromName). A UTF-8 script opens with the dialect's
// statement that sets the client's character set (MySQL: SET NAMES
// utf8mb4), so the client's own default does not matter.
class TSqlWriter : public TFlatFileWriter {
 public:
  LARKSPAN_CLASS_NAME(TSqlWriter)

  TSqlWriter();
  ~TSqlWriter() override;

  // The destination structure (not owned); its write fields are the
  // writer's field names.
  void SetTableStruct(TTableStruct* structure);
  TTableStruct* TableStruct() const { return structure_; }
  TSqlCreator& SqlCreator() const { return *creator_; }

  TStringList GetWriteFieldNames() const override;
  // As the database writer: true when a write field's date format is
  // "auto detect", which the sample rows then decide.
  bool NeedReadSourceSample() const override;
  void ReadSourceSample(const TSampleRows& samples) override;
  // Also gives the creator the source's number fields (it uses them when
  // the structure has no field data types).
  void InitBySourceTableStruct(TTableStruct& source) override;

  // Prepares the statement, then opens the file (an older one becomes
  // "<name>.bak") and, for "Replace", writes the delete statement. Fails
  // with "FieldNames is not init." without write fields.
  void BeforeWork() override;
  void BeginRecord() override;
  // Raises EConvertError for a value the field cannot take; the row is then
  // not written.
  void SetValue(int fieldIndex, std::string_view value, bool isNull) override;
  void Write() override;

 private:
  TTableStruct& Structure() const;

  TTableStruct* structure_ = nullptr;
  std::unique_ptr<TSqlCreator> creator_;
  TSqlTemplate template_;
  std::string statement_;  // reused from row to row
};

}  // namespace larkspan

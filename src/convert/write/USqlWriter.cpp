/*
 * Turns each row into one SQL statement written to a file instead of being run on a server.
 * SetTableStruct must come first, since Structure throws without a structure, and it hands the
 * same structure to the owned creator. BeforeWork builds the statement template once, opens the
 * file, and writes the UTF-8 preamble and any delete statement. After that, for each row,
 * BeginRecord resets the template, SetValue renders each value into it through the creator, and
 * Write appends the finished text.
 */
#include "convert/write/USqlWriter.h"

#include "db/UDBHelper.h"

#include <stdexcept>

#include "convert/write/USqlCreator.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {

namespace {
constexpr std::string_view kStatementEnd = ";\r\n";
}

TSqlWriter::TSqlWriter() : creator_(std::make_unique<TSqlCreator>()) {}
TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct* structure) {
  structure_ = structure;
  creator_->SetTableStruct(structure);
}

TTableStruct& TSqlWriter::Structure() const {
  if (!structure_) throw std::logic_error("TSqlWriter: no table structure is set");
  return *structure_;
}

TStringList TSqlWriter::GetWriteFieldNames() const { return Structure().FieldNames; }

bool TSqlWriter::NeedReadSourceSample() const {
  const TTableStruct& structure = Structure();
  for (const std::string& name : structure.FieldNames.Lines())
    if (AsciiLower(structure.DateFormats.Value(name)) == "auto detect") return true;
  return false;
}

void TSqlWriter::ReadSourceSample(const TSampleRows& samples) {
  Structure().ReadSourceSample(samples);
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct& source) {
  TFlatFileWriter::InitBySourceTableStruct(source);
  // The number fields come from the source structure just given to the base, so this call must
  // follow the base call.
  creator_->SetNumberFields(SourceFieldTypes());
}

void TSqlWriter::BeforeWork() {
  if (Structure().FieldNames.Empty()) throw std::runtime_error("FieldNames is not init.");
  // The statement first: a load type the table cannot take fails before an
  // older script is moved aside.
  template_ = creator_->MakeTemplate(creator_->GetWriteSql() + std::string(kStatementEnd));
  OpenFile();
  if (Encoding() == TFileEncoding::Utf8 || Encoding() == TFileEncoding::Utf8Bom)
    WriteText(creator_->Helper().GetUtf8ScriptPreamble());
  // The comparison ignores case, so "Replace" or "REPLACE" both write the delete before any row
  // statement.
  if (AsciiLower(Structure().LoadType) == "replace")
    WriteText(creator_->GetDeleteSql() + std::string(kStatementEnd));
}

void TSqlWriter::BeginRecord() { template_.Reset(); }

void TSqlWriter::SetValue(int fieldIndex, std::string_view value, bool isNull) {
  creator_->RenderValue(template_, static_cast<std::size_t>(fieldIndex), value, isNull);
}

void TSqlWriter::Write() {
  // The buffer is cleared but kept, so its capacity carries over from row to row.
  statement_.clear();
  template_.AppendTo(statement_);
  WriteText(statement_);
}

}  // namespace larkspan

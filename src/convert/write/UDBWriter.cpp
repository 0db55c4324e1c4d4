/*
 * Holds a database writer's destination structure and its owned SQL creator, and answers the
 * conversion's questions about field names, load type and date-format sampling from that
 * structure.
 */
#include "convert/write/UDBWriter.h"

#include <stdexcept>

#include "convert/write/USqlCreator.h"
#include "convert/write/UWriteStrategy.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {

TDBWriter::TDBWriter()
    : creator_(std::make_unique<TSqlCreator>()), writeStrategy_(kWriteStrategyAuto) {}
TDBWriter::~TDBWriter() = default;

void TDBWriter::SetWriteStrategy(std::string_view name) { writeStrategy_ = CheckWriteStrategy(name); }

void TDBWriter::SetTableStruct(TTableStruct* structure) {
  // The creator gets the same pointer, so writer and creator work on one structure.
  structure_ = structure;
  creator_->SetTableStruct(structure);
}

TTableStruct& TDBWriter::Structure() const {
  if (!structure_) throw std::logic_error(std::string(ClassName()) + ": no table structure is set");
  return *structure_;
}

std::string TDBWriter::GetLoadType() const { return Structure().LoadType; }

TStringList TDBWriter::GetWriteFieldNames() const { return Structure().FieldNames; }

bool TDBWriter::NeedReadSourceSample() const {
  const TTableStruct& structure = Structure();
  for (const std::string& name : structure.FieldNames.Lines()) {
    // For example, a field whose date format is "Auto Detect" makes the run read source samples,
    // which ReadSourceSample then passes to the structure.
    if (AsciiLower(structure.DateFormats.Value(name)) == "auto detect") return true;
  }
  return false;
}

void TDBWriter::ReadSourceSample(const TSampleRows& samples) {
  Structure().ReadSourceSample(samples);
}

}  // namespace larkspan

#include "convert/options/UQuerySourceOptions.h"

#include "convert/options/USourceSide.h"
#include "convert/read/UDBReader.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "platform/Utf8.h"
#include "schema/UDBTableStruct.h"

namespace larkspan {

TQuerySourceOptions::TQuerySourceOptions() {
  DefaultDestName = "Data";
  OriginName = "Data";
  auto tableStruct = std::make_unique<TDBTableStruct>();
  tableStruct->SetFactory(&RequireSourceDBObjectFactory("TQuerySourceOptions"));
  dbTableStruct_ = tableStruct.get();
  SetTableStruct(std::move(tableStruct));
  std::unique_ptr<TDBReader> reader =
      RequireSourceConvertObjectFactory("TQuerySourceOptions").CreateReader();
  dbReader_ = reader.get();
  SetDataReader(std::move(reader));
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

std::string TQuerySourceOptions::GetStatement() const {
  std::string_view sql = TrimBlanks(queryOptions_.Sql);
  if (sql.ends_with(';')) sql.remove_suffix(1);
  return std::string(sql);
}

void TQuerySourceOptions::WriteSessionOptions(TMyIniFile& ini, const std::string& section) {
  TSourceOptions::WriteSessionOptions(ini, section);
  queryOptions_.WriteSessionOptions(ini, section);
}

void TQuerySourceOptions::ReadSessionOptions(const TMyIniFile& ini, const std::string& section) {
  TSourceOptions::ReadSessionOptions(ini, section);
  queryOptions_.ReadSessionOptions(ini, section);
}

bool TQuerySourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* that = dynamic_cast<const TQuerySourceOptions*>(&other);
  return that && queryOptions_.SameAs(that->queryOptions_) && TSourceOptions::SameAs(other);
}

void TQuerySourceOptions::GetDescription(std::string& text) const {
  TSourceOptions::GetDescription(text);
  text += "\r\nSource Field Data Type:\r\n" + TableStruct().GetFieldDataTypeNames().Join("\r\n");
}

void TQuerySourceOptions::GetSourceName(std::string& text) const {
  const std::string& sql = queryOptions_.Sql;
  if (Utf8Length(sql) < 85) {
    text = sql;
  } else {
    text = std::string(Utf8Left(sql, 80)) + " ...";
  }
}

void TQuerySourceOptions::GetItemName(std::string& text) const { text = OriginName; }

void TQuerySourceOptions::SetItemName(const std::string& name) {
  DefaultDestName = name;
  OriginName = name;
}

void TQuerySourceOptions::PrepareDataReader() {
  dbReader_->SourceKind = "Query";
  dbReader_->SQL = GetStatement();
}

bool TQuerySourceOptions::HasSource() const { return !GetStatement().empty(); }

void TQuerySourceOptions::ApplySelectedColumns() {
  dbTableStruct_->FillStructBySql(GetStatement());
}

}  // namespace larkspan

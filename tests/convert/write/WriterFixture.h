#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/TestConnections.h"
#include "convert/session/UDBConvertObjectFactory.h"
#include "convert/write/SqlCreatorFixture.h"
#include "convert/write/UUniDBWriter.h"
#include "convert/write/UWriteEvents.h"
#include "db/UDBObjectFactory.h"
#include "platform/data/Query.h"
#include "schema/UDBTableStruct.h"

namespace larkspan::test {

// A value as a reader hands it on; nullopt is NULL.
using TCell = std::optional<std::string>;
using TRow = std::vector<TCell>;

// Failing rows and notes, as the run would receive them.
struct TCollectedEvents : TWriteEvents {
  void RowFailed(const TRowError& error) override { Errors.push_back(error); }
  void Note(const std::string& text) override { Notes.push_back(text); }
  std::vector<TRowError> Errors;
  std::vector<std::string> Notes;
};

// The rows of a query as texts (NULL as nullopt).
inline std::vector<TRow> SelectRows(data::TConnection& connection, const std::string& sql) {
  data::TQuery query(connection);
  query.SetSQL(sql);
  query.Open();
  std::vector<TRow> rows;
  for (; !query.Eof(); query.Next()) {
    TRow row;
    for (std::size_t i = 0; i < query.FieldCount(); ++i) {
      const data::TField& field = query.Field(i);
      row.push_back(field.IsNull() ? TCell() : TCell(field.AsString()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Rows (n, "name n") for n in [first, last].
inline std::vector<TRow> NumberedRows(int first, int last) {
  std::vector<TRow> rows;
  for (int n = first; n <= last; ++n) rows.push_back({std::to_string(n), "name " + std::to_string(n)});
  return rows;
}

// A destination side of one kind on its test server, a table made for the
// test with the structure read from it (as the destination options do),
// and the kind's writer from the conversion factory.
class WriterFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterKindClasses(); }

  void OpenSide(const std::string& kind) {
    side_ = std::make_unique<TDBObjectFactory>(kind);
    if (kind == "MsSql") {
      ConnectMsSql(side_->GetConnection(), MsSqlTestDatabase());
      schema_ = "dbo";
    } else {
      ConnectMysql(side_->GetConnection());
      schema_ = testsupport::TestMariaDb::Shared().Database();
    }
    convert_.SetConnection(&side_->GetConnection());
  }

  data::TConnection& Connection() { return side_->GetConnection(); }
  void Exec(const std::string& sql) { Connection().ExecSQL(sql); }
  std::vector<TRow> Select(const std::string& sql) { return SelectRows(Connection(), sql); }
  std::string Count(const std::string& table) { return *Select("select count(*) from " + table)[0][0]; }

  // Creates the table afresh and makes a writer for it.
  void UseTable(const std::string& name, const std::string& definition,
                const std::string& loadType = "Append", const std::string& updateKey = {}) {
    if (side_->GetDBType() == "MsSql") {
      std::string literal;
      for (char c : name) literal.append(c == '\'' ? "''" : std::string(1, c));
      Exec("if object_id('" + literal + "') is not null drop table " + name);
    } else {
      Exec("drop table if exists " + name);
    }
    Exec("create table " + name + " " + definition);
    UseExistingTable(name, loadType, updateKey);
  }

  void UseExistingTable(const std::string& name, const std::string& loadType = "Append",
                        const std::string& updateKey = {}) {
    structure_ = std::make_unique<TDBTableStruct>();
    structure_->SetFactory(side_.get());
    structure_->Schema = schema_;
    structure_->TableName = name;
    structure_->FillStruct();
    structure_->LoadType = loadType;
    structure_->UpdateKey = updateKey;
    MakeWriter();
  }

  void MakeWriter() {
    std::unique_ptr<TDBWriter> writer = convert_.CreateWriter();
    writer_.reset(dynamic_cast<TUniDBWriter*>(writer.release()));
    writer_->SetTableStruct(structure_.get());
    writer_->SetWriteEvents(&events_);
  }

  void WriteRow(const TRow& row) {
    writer_->BeginRecord();
    for (std::size_t i = 0; i < row.size(); ++i)
      writer_->SetValue(static_cast<int>(i),
                        row[i] ? std::string_view(*row[i]) : std::string_view(),
                        !row[i].has_value());
    writer_->Write();
  }

  // One run of the writer over the rows.
  void Run(const std::vector<TRow>& rows) {
    writer_->BeforeWork();
    for (const TRow& row : rows) WriteRow(row);
    writer_->AfterWork();
  }

  std::unique_ptr<TDBObjectFactory> side_;
  std::string schema_;
  TDBConvertObjectFactory convert_;
  std::unique_ptr<TDBTableStruct> structure_;
  std::unique_ptr<TUniDBWriter> writer_;
  TCollectedEvents events_;
};

}  // namespace larkspan::test

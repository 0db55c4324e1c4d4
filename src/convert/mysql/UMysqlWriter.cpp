#include "convert/mysql/UMysqlWriter.h"

#include "convert/mysql/UMysqlBulkLoadExecutor.h"
#include "convert/write/USqlCreator.h"
#include "convert/write/UWriteEvents.h"
#include "convert/write/UWriteStrategy.h"
#include "db/UDBHelper.h"
#include "platform/data/Query.h"
#include "schema/UTableStruct.h"

namespace larkspan {

void TMysqlWriter::ChooseExecutor() {
  TSqlCreator& creator = SqlCreator();
  creator.Prepare();
  if (creator.HasBinaryLobField()) {
    SetExecutorName("one_by_one");
  } else if (IsLoadType("append") || IsLoadType("replace")) {
    SetExecutorName("values_array");
  } else {
    SetExecutorName("one_by_one");
  }
}

void TMysqlWriter::ApplyWriteStrategy() {
  const std::string& strategy = WriteStrategy();
  if (strategy == kWriteStrategyAuto || strategy == kWriteStrategyOneByOne) {
    TUniDBWriter::ApplyWriteStrategy();
    return;
  }
  // Both write rows as inserts.
  if (!IsLoadType("append") && !IsLoadType("replace")) {
    NoteStrategyNotUsed("it serves the load types Append and Replace only");
    return;
  }
  if (strategy == kWriteStrategyValuesArray) {
    SetExecutorName(strategy);
    return;
  }
  SetExecutorName(std::string(kWriteStrategyValuesArray));
  std::string engine, transactions;
  ReadEngine(engine, transactions);
  if (transactions != "YES") {
    // A chunk with a refused row is rolled back before its rows go again.
    NoteStrategyNotUsed("the table cannot roll back (engine " +
                        (engine.empty() ? std::string("unknown") : engine) + ")");
    return;
  }
  if (!ServerAllowsLocalData()) {
    NoteStrategyNotUsed("the server does not allow LOAD DATA LOCAL INFILE (local_infile is OFF)");
    return;
  }
  SetExecutorName(strategy);
}

bool TMysqlWriter::ServerAllowsLocalData() {
  data::TQuery& query = Query();
  query.SetSQL("select @@local_infile");
  query.Open();
  const bool allowed = query.Field(0).AsLargeInt() != 0;
  query.Close();
  return allowed;
}

std::unique_ptr<TDBWriteExecutor> TMysqlWriter::NewExecutor(const std::string& name) {
  if (name == kWriteStrategyBulk) return std::make_unique<TMysqlBulkLoadExecutor>();
  return TUniDBWriter::NewExecutor(name);
}

std::size_t TMysqlWriter::ReadMaxStatementBytes() {
  // The session's value is fixed when the connection opens.
  data::TQuery& query = Query();
  query.SetSQL("select @@max_allowed_packet");
  query.Open();
  const std::int64_t packet = query.Field(0).AsLargeInt();
  query.Close();
  // The packet also carries the command byte.
  return packet > 1 ? static_cast<std::size_t>(packet - 1) : 0;
}

void TMysqlWriter::ReadEngine(std::string& engine, std::string& transactions) {
  data::TQuery& query = Query();
  query.SetSQL(
      "select t.ENGINE, e.TRANSACTIONS from information_schema.TABLES t "
      "left join information_schema.ENGINES e on e.ENGINE = t.ENGINE "
      "where t.TABLE_SCHEMA = coalesce(nullif(:schema, ''), database()) and t.TABLE_NAME = :table");
  query.ParamByName("schema").SetString(TableStruct()->Schema);
  query.ParamByName("table").SetString(TableStruct()->TableName);
  query.Open();
  engine.clear();
  transactions.clear();
  if (!query.Eof()) {
    engine = query.Field(0).AsString();
    transactions = query.Field(1).AsString();
  }
  query.Close();
}

void TMysqlWriter::PrepareWriteSettings(TWriteSettings& settings) {
  TSqlCreator& creator = SqlCreator();
  settings.MaxStatementBytes = ReadMaxStatementBytes();
  // An existing key makes the row an update that changes nothing: the row
  // counts no affected row, while every other problem stays an error.
  const std::string key = creator.Helper().QuoteName(TableStruct()->FieldNames[0]);
  settings.SkipExistingKeyClause = "\r\nON DUPLICATE KEY UPDATE " + key + "=" + key;
  if (ExecutorName() != "values_array") return;
  std::string engine, transactions;
  ReadEngine(engine, transactions);
  if (transactions == "YES") return;
  // A multi-row statement that fails there may have written part of its
  // rows, so it could neither be trusted nor sent again.
  settings.OneRowPerStatement = true;
  WriteEvents()->Note(
      "Table " + creator.GetQualifiedTableName() + " is not transactional (engine " +
      (engine.empty() ? std::string("unknown") : engine) +
      "): its rows are written one per statement, so that a failing row cannot take others "
      "with it");
}

}  // namespace larkspan

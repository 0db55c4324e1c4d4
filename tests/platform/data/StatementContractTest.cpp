// Statements, parameters, streaming results, scripts and errors, on both servers.

#include "DataContract.h"
#include "platform/data/Script.h"

namespace larkspan::data::contract {
namespace {

using enum TFieldType;

// Runs every test once per provider through INSTANTIATE_TEST_SUITE_P, with the provider's type
// names, separators and error texts.
class StatementContractTest : public DataContractTest {};

TEST_P(StatementContractTest, ParametersOfEveryKindRoundTripThroughAPreparedStatement) {
  const TProvider& p = GetParam();
  // The column types come from the provider, so the same table takes each server's names for
  // national text, double, bit and binary types.
  Recreate("params_rt", std::string("id bigint primary key, name ") + p.nationalText + ", amount " +
                            p.doubleType + ", flag " + p.bitType + ", data " + p.shortBinary +
                            ", note " + p.longText);
  TQuery insert(*connection_);
  insert.SetSQL("insert into params_rt values (:id, :name, :amount, :flag, :data, :note)");
  insert.Prepare();
  // The bytes include a zero byte, a quote and a backslash, so any quoting of binary data would
  // show in the round trip.
  const std::string bytes("\x00\x0A\xFF'\\", 5);
  // Three executions of one prepared insert: amounts 0, 0.25 and 0.5, flag set only when i == 1,
  // and the last note NULL.
  for (int i = 0; i < 3; ++i) {
    insert.ParamByName("id").SetInteger(9007199254740993LL + i);
    insert.ParamByName("name").SetString("Grüße 'x' \\ 😀");
    insert.ParamByName("amount").SetFloat(0.25 * i);
    insert.ParamByName("flag").SetBoolean(i == 1);
    insert.ParamByName("data").SetBytes(bytes);
    if (i == 2) {
      insert.ParamByName("note").Clear();
    } else {
      insert.ParamByName("note").SetString(std::string(70000, 'n'));
    }
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);
  }
  EXPECT_TRUE(insert.Prepared());

  TQuery select(*connection_);
  // The first parameter equals the second id, so the rows for i == 1 and i == 2 come back in id
  // order.
  select.SetSQL("select * from params_rt where id >= :first and name = :name order by id");
  select.ParamByName("first").SetInteger(9007199254740994LL);
  select.ParamByName("name").SetString("Grüße 'x' \\ 😀");
  select.Open();
  ASSERT_FALSE(select.Eof());
  EXPECT_EQ(select.FieldByName("id").AsText(), "9007199254740994");
  EXPECT_EQ(select.FieldByName("name").AsText(), "Grüße 'x' \\ 😀");
  EXPECT_EQ(select.FieldByName("amount").AsText(), "0.25");
  EXPECT_EQ(select.FieldByName("flag").AsText(), "True");
  EXPECT_EQ(select.FieldByName("data").AsBytes(), bytes);
  EXPECT_EQ(select.FieldByName("note").AsText().size(), 70000u);
  select.Next();
  ASSERT_FALSE(select.Eof());
  // The row for i == 2 has its flag clear and its NULL note.
  EXPECT_EQ(select.FieldByName("flag").AsText(), "False");
  EXPECT_TRUE(select.FieldByName("note").IsNull());
  select.Next();
  EXPECT_TRUE(select.Eof());
}

TEST_P(StatementContractTest, LargeValuesAreReadWholeAfterBoundColumns) {
  const TProvider& p = GetParam();
  // Recreate takes the table name and its column list; the long types come from the provider.
  Recreate("big_values",
           std::string("id int, body ") + p.longText + ", tail int, blob_value " + p.longBinary);
  TQuery insert(*connection_);
  insert.SetSQL("insert into big_values values (:id, :body, :tail, :blob)");
  // A three-byte character across every 64 KB boundary of the reads.
  std::string body = "a";
  for (int i = 0; i < 40000; ++i) body += "é€";
  std::string blob;
  for (int i = 0; i < 300000; ++i) blob.push_back(static_cast<char>(i % 256));
  // 3000 characters outside the BMP: 6000 UTF-16 units, over nvarchar(4000).
  std::string emoji;
  for (int i = 0; i < 3000; ++i) emoji += "😀";
  // Each row pairs an id with its text, and the same list drives both the inserts and the checks,
  // so the select orders by id.
  const std::pair<int, const std::string*> rows[] = {{1, &body}, {2, &emoji}};
  for (const auto& [id, text] : rows) {
    insert.ParamByName("id").SetInteger(id);
    insert.ParamByName("body").SetString(*text);
    insert.ParamByName("tail").SetInteger(7);
    insert.ParamByName("blob").SetBytes(blob);
    insert.Execute();
  }

  TQuery query(*connection_);
  query.SetSQL("select id, body, tail, blob_value from big_values order by id");
  query.Open();
  for (const auto& [id, text] : rows) {
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.FieldByName("body").AsText(), *text) << id;
    EXPECT_EQ(query.FieldByName("tail").AsText(), "7");
    // Every row holds the same 300000-byte value.
    EXPECT_EQ(query.FieldByName("blob_value").AsBytes(), blob);
    query.Next();
  }
  EXPECT_TRUE(query.Eof());
}

// A count runs on the same connection while rows streams, then the same is refused inside a
// transaction.
TEST_P(StatementContractTest, ACountWhileRowsStreamRunsOnASideConnection) {
  Recreate("streaming", "n int");
  connection_->ExecSQL("insert into streaming values (1),(2),(3)");
  TQuery rows(*connection_);
  // One row per fetch leaves most of the result unread when count opens.
  rows.SetFetchRows(1);
  rows.SetSQL("select n from streaming order by n");
  rows.Open();
  TQuery count(*connection_);
  count.SetSQL("select count(1) from (select n from streaming) a");
  count.Open();
  EXPECT_EQ(count.Field(0).AsLargeInt(), 3);
  std::string seen;
  for (; !rows.Eof(); rows.Next()) seen += rows.Field(0).AsString();
  EXPECT_EQ(seen, "123");

  // Inside a transaction a side connection would escape it.
  connection_->StartTransaction();
  // Reopened inside the transaction, rows streams again and a second statement must throw instead
  // of running.
  rows.Open();
  EXPECT_THROW(count.Open(), EDatabaseError);
  // Rows is closed before the rollback so the stream ends first.
  rows.Close();
  connection_->Rollback();
}

TEST_P(StatementContractTest, APreparedStatementMadeWhileRowsStreamedStaysInsideLaterTransactions) {
  // The table gets four rows; the rolled-back insert must leave the count at four.
  Recreate("side_tx", "n int");
  connection_->ExecSQL("insert into side_tx values (1),(2),(3),(4)");
  TQuery rows(*connection_);
  rows.SetFetchRows(1);
  rows.SetSQL("select n from side_tx");
  rows.Open();
  // Prepared while rows is open with one row per fetch, then executed only after rows is closed
  // and a transaction has begun.
  TQuery insert(*connection_);  // made while `rows` streams: a side connection
  insert.SetSQL("insert into side_tx values (:n)");
  insert.ParamByName("n").SetInteger(5);
  insert.Prepare();
  rows.Close();
  connection_->StartTransaction();
  insert.Execute();
  connection_->Rollback();
  // A count of four means the insert ran inside the rolled-back transaction.
  EXPECT_EQ(Scalar(*connection_, "select count(*) from side_tx"), "4")
      << "the insert escaped the transaction";
}

TEST_P(StatementContractTest, ScriptStopsAtTheFirstFailingStatementWithItsError) {
  const TProvider& p = GetParam();
  // The provider's separator ends each statement, so the same script text suits both servers.
  const std::string separator = p.scriptSeparator;
  TScript script(*connection_);
  std::string reported;
  script.OnError = [&](const std::string& statement, const EDatabaseError&) {
    reported = statement;
  };
  // The fourth statement names a missing table; the fifth must never run, so one row is left.
  script.SetSQL(p.dropTable("script_t") + separator + "create table script_t (n int)" + separator +
                "insert into script_t values (1)" + separator +
                "insert into no_such_table values (2)" + separator +
                "insert into script_t values (3)" + separator);
  try {
    script.Execute();
    FAIL() << "no error";
  } catch (const EScriptError& e) {
    EXPECT_EQ(e.Statement, "insert into no_such_table values (2)");
    // The message must hold the provider's text for a missing table.
    EXPECT_NE(std::string(e.what()).find(p.missingTableText), std::string::npos) << e.what();
  }
  EXPECT_EQ(reported, "insert into no_such_table values (2)");
  EXPECT_EQ(Scalar(*connection_, "select count(*) from script_t"), "1");
}

TEST_P(StatementContractTest, AnErrorInTheMiddleOfAResultFailsTheReadWithTheServersMessage) {
  const TProvider& p = GetParam();
  Recreate("mid_error", "id int primary key");
  connection_->ExecSQL(InsertTenThousandIds("mid_error"));
  // Row 2 fails while the first block of rows is read; row 9001 long after
  // the server started sending. Rows read ahead end at the same row.
  for (const int failingRow : {2, 9001}) {
    for (const int fetchRows : {1, 50, 333}) {
      // Index 0 keeps the rows read without read ahead and index 1 the rows with it; both must
      // agree.
      long rowsBefore[2] = {-1, -1};
      for (const bool readAhead : {false, true}) {
        SCOPED_TRACE("row " + std::to_string(failingRow) + ", " + std::to_string(fetchRows) +
                     " rows per fetch" + (readAhead ? ", read ahead" : ""));
        TQuery query(*connection_);
        query.SetFetchRows(fetchRows);
        query.SetReadAhead(readAhead);
        // The provider builds a query whose row numbered failingRow fails.
        query.SetSQL(p.failingRowQuery(failingRow));
        long rows = 0;
        try {
          for (query.Open(); !query.Eof(); query.Next()) {
            // Rows must arrive in id order with none skipped.
            ASSERT_EQ(query.Field(0).AsLargeInt(), rows + 1);
            ++rows;
          }
          ADD_FAILURE() << "no error after " << rows << " rows";
        } catch (const EDatabaseError& e) {
          EXPECT_NE(std::string(e.what()).find(p.failingRowText), std::string::npos) << e.what();
          // No row at or past the failing one may have been counted.
          EXPECT_LT(rows, failingRow);
        }
        rowsBefore[readAhead ? 1 : 0] = rows;
        // The connection serves the next statement.
        EXPECT_EQ(Scalar(*connection_, "select count(*) from mid_error"), "10000");
      }
      EXPECT_EQ(rowsBefore[1], rowsBefore[0])
          << "row " << failingRow << ", " << fetchRows << " rows per fetch";
    }
  }
}

// Three rows per id of ahead_rows: many blocks of rows, some values NULL.
std::string ReadAheadSql() {
  // The cross join with k in 0, 1 and 2 gives three rows per id, 30000 for 10000 ids; v is NULL
  // when k is 1, otherwise id * 10 + k, so id 4 with k 2 gives 42.
  return "select a.id, b.k, case when b.k = 1 then null else a.id * 10 + b.k end as v from ahead_rows a, "
         "(select 0 k union all select 1 union all select 2) b order by a.id, b.k";
}

// Every fetch size, with and without read ahead, must deliver all 30000 rows in order with their
// NULLs in place.
TEST_P(StatementContractTest, RowsReadAheadArriveWholeAndInOrder) {
  Recreate("ahead_rows", "id int primary key");
  connection_->ExecSQL(InsertTenThousandIds("ahead_rows"));
  for (const bool readAhead : {false, true}) {
    for (const int fetchRows : {1, 50, 333}) {
      SCOPED_TRACE(std::to_string(fetchRows) + " rows per fetch" + (readAhead ? ", read ahead" : ""));
      TQuery query(*connection_);
      query.SetFetchRows(fetchRows);
      query.SetReadAhead(readAhead);
      query.SetSQL(ReadAheadSql());
      long rows = 0;
      for (query.Open(); !query.Eof(); query.Next(), ++rows) {
        // Row index r maps to id r / 3 + 1 and k r % 3; index 5 gives id 2, k 2 and v 22.
        const long id = rows / 3 + 1, k = rows % 3;
        ASSERT_EQ(query.Field(0).AsLargeInt(), id) << "row " << rows + 1;
        ASSERT_EQ(query.Field(1).AsLargeInt(), k) << "row " << rows + 1;
        ASSERT_EQ(query.Field(2).IsNull(), k == 1) << "row " << rows + 1;
        if (k != 1) {
          ASSERT_EQ(query.Field(2).AsLargeInt(), id * 10 + k) << "row " << rows + 1;
        }
      }
      EXPECT_EQ(rows, 30000);
      // RecNo still counts 30000 once Eof is reached.
      EXPECT_EQ(query.RecNo(), 30000);
    }
  }
}

// Closing a result read ahead part-way stops the fetching at once: the
// statement serves the next execution, and the connection the next statement.
TEST_P(StatementContractTest, AResultReadAheadClosedPartWayFreesStatementAndConnection) {
  Recreate("ahead_rows", "id int primary key");
  connection_->ExecSQL(InsertTenThousandIds("ahead_rows"));
  TQuery query(*connection_);
  query.SetFetchRows(50);
  query.SetReadAhead(true);
  query.SetSQL(ReadAheadSql());
  // One query reopened three times, each time closed after read rows.
  for (const int read : {1, 120, 2000}) {
    SCOPED_TRACE(read);
    query.Open();
    // After read - 1 calls to Next the current row is the read-th, whose id is (read - 1) / 3 + 1:
    // read 120 gives id 40.
    for (int row = 1; row < read; ++row) query.Next();
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Field(0).AsLargeInt(), (read - 1) / 3 + 1);
    query.Close();
    // After Close the connection must answer a new statement at once.
    EXPECT_EQ(Scalar(*connection_, "select count(*) from ahead_rows"), "10000");
  }
  // A query dropped while it reads ahead (its connection closes with it).
  auto other = Open();
  auto dropped = std::make_unique<TQuery>(*other);
  dropped->SetReadAhead(true);
  dropped->SetSQL(ReadAheadSql());
  dropped->Open();
  dropped->Next();
  // Closing the other connection while dropped still has rows to read.
  other->Close();
  // With its connection closed, the query must report Eof.
  EXPECT_TRUE(dropped->Eof());
  // Destroying the query after its connection has closed must succeed.
  dropped.reset();
}

// Each test runs once per entry of Providers(), named by ProviderName.
INSTANTIATE_TEST_SUITE_P(Servers, StatementContractTest, ::testing::ValuesIn(Providers()),
                         ProviderName);

}  // namespace
}  // namespace larkspan::data::contract

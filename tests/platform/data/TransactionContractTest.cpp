// Transactions on both servers: what a commit or rollback leaves behind,
// also when it fails.

#include "DataContract.h"

namespace larkspan::data::contract {
namespace {

class TransactionContractTest : public DataContractTest {
protected:
  // How often the marked row is in the table, seen from a new connection.
  std::string MarkedRows() { return Scalar(*Open(), "select count(*) from tx where n = 100"); }

  // A transaction has inserted the marked row and a reader streams rows on
  // the same connection, one per fetch.
  void StartWithAStreamingReader(TQuery& reader, const std::string& sql) {
    connection_->StartTransaction();
    connection_->ExecSQL("insert into tx values (100)");
    reader.SetFetchRows(1);
    reader.SetSQL(sql);
    reader.Open();
    ASSERT_FALSE(reader.Eof());
  }

  // The program goes on with the connection (opened again if it was closed)
  // and commits a later transaction of its own.
  void GoOnAndCommitLaterWork() {
    connection_->Connect();
    EXPECT_FALSE(connection_->InTransaction());
    connection_->StartTransaction();
    connection_->ExecSQL("insert into tx values (7)");
    connection_->Commit();
  }
};

TEST_P(TransactionContractTest, CommitKeepsAndRollbackDropsTheRows) {
  Recreate("tx", "n int");
  connection_->StartTransaction();
  EXPECT_TRUE(connection_->InTransaction());
  connection_->ExecSQL("insert into tx values (1)");
  connection_->Rollback();
  EXPECT_FALSE(connection_->InTransaction());
  connection_->StartTransaction();
  connection_->ExecSQL("insert into tx values (2)");
  connection_->Commit();
  EXPECT_FALSE(connection_->InTransaction());
  EXPECT_EQ(Scalar(*Open(), "select sum(n) from tx"), "2");
}

TEST_P(TransactionContractTest, ARollbackWhileAResultStreamsLeavesTheRowOut) {
  Recreate("tx", "n int");
  connection_->ExecSQL("insert into tx values (1),(2),(3)");
  TQuery reader(*connection_);
  StartWithAStreamingReader(reader, "select n from tx order by n");
  bool failed = false;
  try {
    connection_->Rollback();
  } catch (const EDatabaseError&) {
    failed = true;
  }
  EXPECT_FALSE(connection_->InTransaction());
  if (failed) {
    EXPECT_FALSE(connection_->Connected()) << "a failed rollback keeps the transaction open";
  }
  reader.Close();
  GoOnAndCommitLaterWork();
  EXPECT_EQ(MarkedRows(), "0");
}

TEST_P(TransactionContractTest, AFailedCommitClosesTheConnectionAndCommitsNothing) {
  const TProvider& p = GetParam();
  Recreate("tx", "n int");
  Recreate("mid_error", "id int primary key");
  connection_->ExecSQL(InsertTenThousandIds("mid_error"));
  // The commit cannot pass the pending rows: their error (or the server
  // still sending them) makes it fail.
  TQuery reader(*connection_);
  StartWithAStreamingReader(reader, p.failingRowQuery(9001));
  EXPECT_THROW(connection_->Commit(), EDatabaseError);
  EXPECT_FALSE(connection_->InTransaction());
  EXPECT_FALSE(connection_->Connected());
  EXPECT_EQ(MarkedRows(), "0");
  reader.Close();
  GoOnAndCommitLaterWork();
  EXPECT_EQ(MarkedRows(), "0");
}

INSTANTIATE_TEST_SUITE_P(Servers, TransactionContractTest, ::testing::ValuesIn(Providers()),
                         ProviderName);

}  // namespace
}  // namespace larkspan::data::contract

// The writers' row loop reuses its storage: once the first rows (or the
// first batch) have sized the buffers, a row allocates nothing until its
// statement is sent. The test binary counts every operator new of the
// process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/TempFolder.h"
#include "convert/write/USqlWriter.h"
#include "convert/write/UTxtWriter.h"
#include "convert/write/WriterFixture.h"


namespace larkspan {
namespace {

using test::AllocationsDuring;
using test::TRow;

// Rows of every value class, texts that the connection's client library
// escapes among them.
TRow Row(int n) {
  static const std::string names[] = {"Anna", "O'Brien\\x", "Chloé"};
  return {std::to_string(n),
          names[n % 3],
          n % 2 ? "1234.50" : "-0.25",
          "9223372036854775807",
          n % 2 ? "1" : "0",
          "2014-06-01 03:04:05.005",
          "00FF10AB",
          std::nullopt};
}

class WriterAllocationTest : public test::WriterFixture {
 protected:
  void SetUp() override { OpenSide("Mysql"); }

  // Operator new calls while rows [first, last) are written.
  long AllocationsWriting(int first, int last) {
    return AllocationsDuring([&] {
      for (int n = first; n < last; ++n) WriteRow(rows_[static_cast<std::size_t>(n)]);
    });
  }

  // The same through any writer.
  long AllocationsWriting(TDataWriter& writer, int first, int last) {
    return AllocationsDuring([&] {
      for (int n = first; n < last; ++n) {
        const TRow& row = rows_[static_cast<std::size_t>(n)];
        writer.BeginRecord();
        for (std::size_t i = 0; i < row.size(); ++i)
          writer.SetValue(static_cast<int>(i), row[i] ? std::string_view(*row[i]) : std::string_view(),
                          !row[i].has_value());
        writer.Write();
      }
    });
  }

  void MakeRows(int count) {
    rows_.clear();
    for (int n = 0; n < count; ++n) rows_.push_back(Row(n));
  }

  std::vector<TRow> rows_;
};

constexpr const char* kColumns =
    "(id int primary key, name varchar(20), amount decimal(10,2), big bigint, flag boolean, at "
    "datetime(3), "
    "code binary(4), gone varchar(5))";

TEST_F(WriterAllocationTest, ValuesArrayRowsOfALaterBatchAllocateNothing) {
  UseTable("alloc_batches", kColumns);
  MakeRows(1000);
  writer_->BeforeWork();
  ASSERT_EQ(writer_->ExecutorName(), "values_array");
  EXPECT_GT(AllocationsWriting(0, 500), 0);  // sizes the buffers, sends the first batch
  EXPECT_EQ(AllocationsWriting(500, 999), 0);
  EXPECT_GT(AllocationsWriting(999, 1000), 0);  // the statement is handed to the data layer
  writer_->AfterWork();
  EXPECT_TRUE(events_.Errors.empty());
}

TEST_F(WriterAllocationTest, OneByOneRowsAllocateNothingOnceBound) {
  UseTable("alloc_rows", kColumns, "Upsert", "id");
  MakeRows(120);
  writer_->BeforeWork();
  ASSERT_EQ(writer_->ExecutorName(), "one_by_one");
  // The rows of the first commit interval (50) size the values kept until
  // a commit.
  (void)AllocationsWriting(0, 50);
  EXPECT_EQ(AllocationsWriting(50, 120), 0);
  writer_->AfterWork();
  EXPECT_TRUE(events_.Errors.empty());
}

// A script or a text file: each row is rendered into a reused buffer and
// written through the file's own buffer.
TEST_F(WriterAllocationTest, FileRowsAllocateNothingOnceTheBuffersAreSized) {
  UseTable("alloc_files", kColumns);
  MakeRows(2000);
  test::TempFolder folder;
  for (const char* encoding : {"", "Unicode"}) {
    TSqlWriter script;
    script.SetFileName(folder.File("rows.sql"));
    script.SetEncoding(encoding);
    script.SetTableStruct(structure_.get());
    script.BeforeWork();
    (void)AllocationsWriting(script, 0, 10);
    EXPECT_EQ(AllocationsWriting(script, 10, 2000), 0) << "script, encoding \"" << encoding << "\"";
    script.AfterWork();

    TTxtWriter text;
    text.SetFileName(folder.File("rows.csv"));
    text.SetEncoding(encoding);
    text.Delimiter = ",";
    text.QuoteChar = "\"";
    text.SetWriteFieldNames(structure_->FieldNames);
    text.BeforeWork();
    (void)AllocationsWriting(text, 0, 10);
    EXPECT_EQ(AllocationsWriting(text, 10, 2000), 0) << "text, encoding \"" << encoding << "\"";
    text.AfterWork();
  }
}

}  // namespace
}  // namespace larkspan

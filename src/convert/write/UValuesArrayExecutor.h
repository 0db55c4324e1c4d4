#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/write/UDBWriteExecutor.h"
#include "convert/write/USqlTemplate.h"

namespace larkspan {

// "values_array": rows rendered as literals into one multi-row insert of up
// to 500 rows, sent earlier when the next row would make the statement
// longer than the server takes. A statement that fails is sent again in
// halves until only the failing rows are left; each of those becomes one
// row error. Relies on the connection's automatic commit, so that a failed
// statement leaves nothing behind (see TWriteSettings::OneRowPerStatement
// for tables where it would).
class TValuesArrayExecutor : public TDBWriteExecutor {
 public:
  LARKSPAN_CLASS_NAME(TValuesArrayExecutor)

  static constexpr int kBatchSize = 500;

  TValuesArrayExecutor() : TDBWriteExecutor(kBatchSize) {}

  void Prepare() override;
  void Finish() override;
  void PostRow(std::int64_t row) override;
  void SetValue(std::int64_t row, std::size_t i, std::string_view value, bool isNull) override;

  // The statements sent so far, failed ones included.
  std::int64_t StatementCount() const { return statementCount_; }

 private:
  struct TRowSpan {
    std::size_t Offset;  // in pending_
    std::size_t Length;  // with the trailing ","
  };

  void StartRow(std::int64_t row);
  void AbandonRow();
  // The statement of pending rows [first, last), as it is sent.
  void BuildStatement(std::size_t first, std::size_t last);
  std::size_t StatementLength(std::size_t rowTextLength) const;
  void Flush();
  // Sends rows [first, last); on failure again in halves.
  void SendRows(std::size_t first, std::size_t last);

  std::string prefix_;        // "insert into t (...) " CR LF "  values"
  std::string suffix_;        // after the last row
  TSqlTemplate rowTemplate_;  // CR LF " (...) ,"
  bool rowOpen_ = false;
  std::string rowText_;
  std::string pending_;
  std::vector<TRowSpan> rows_;
  TRowValueStore values_;
  std::string statement_;
  std::string message_;
  std::int64_t statementCount_ = 0;
};

}  // namespace larkspan

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/verify/UVerifyReport.h"

namespace larkspan {

class TConvertRowsSelectOptions;
class TDBObjectFactory;
class TDataWriter;
class TDestOptions;
class TSourceOptions;
class TUniDBReader;
class TUniDBWriter;
class TVerifyFile;
class TVerifyValueRules;

// One finished item as its verification needs it (nothing owned).
struct TVerifyItem {
  TSourceOptions* Source = nullptr;
  TDestOptions* Dest = nullptr;
  const TConvertRowsSelectOptions* RowsSelect = nullptr;
  // The writer that wrote the item's rows.
  TDataWriter* Writer = nullptr;
  // Rows the run kept in the bad-records file.
  std::int64_t Rejected = 0;
  // Other sources write into the same table (many into one).
  bool SharedDestination = false;
  // The sides to read through; null for the published ones.
  TDBObjectFactory* SourceSide = nullptr;
  TDBObjectFactory* TargetSide = nullptr;
};

// Reads back what an item wrote and compares it with the whole source of
// the item (its table or query, the selected columns, the row window),
// under the writer's value rules (TVerifyValueRules).
//
// With a single-column integer key (the destination's primary key, else
// the update key) both sides are read ordered by the key and merged, one
// fetch block of each in memory. Other keys sort differently on the two
// servers, and a query or a row window has its own order: then the counts
// and an order-independent digest of the rows are compared.
//
// Rows only in the destination count only for a Replace of one source:
// other load types and many sources into one table leave other rows there.
class TItemVerifier {
 public:
  explicit TItemVerifier(const TVerifyItem& item);
  ~TItemVerifier();

  // Never raises: what made the verification fail is the report's Failure.
  TVerifyReport Run();
  // The verification file (beside the bad-records file); empty before Run.
  const std::string& FileName() const { return fileName_; }

 private:
  struct TSourcePlan;
  void Verify(TVerifyReport& report, TVerifyFile& file);
  void Merge(TVerifyReport& report, TVerifyFile& file, TUniDBReader& source, TUniDBReader& dest,
             std::size_t keyField);
  void Digest(TVerifyReport& report, TVerifyFile& file, TUniDBReader& source, TUniDBReader& dest);
  bool ReadSourceRow(TUniDBReader& source, std::vector<std::optional<std::string>>& forms,
                     bool& rejected);

  TVerifyItem item_;
  TUniDBWriter* writer_ = nullptr;
  std::unique_ptr<TVerifyValueRules> rules_;
  // Source reader column of each write field.
  std::vector<int> sourceColumns_;
  std::string fileName_;
  std::string text_;
};

}  // namespace larkspan

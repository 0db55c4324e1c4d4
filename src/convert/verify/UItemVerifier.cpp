/*
 * Verifies one converted item by reading back what its writer stored and comparing it with the
 * item's source under the writer's value rules. Run wraps Verify, turns any std::exception into
 * the report's Failure, and closes the verification file on both paths. Verify builds the source
 * SQL, the reader column of each write field and the destination key, then hands both open readers
 * to Merge or to Digest. Merge walks both sides in step when they are ordered by one integer key;
 * Digest compares counts and an order-independent sum of row hashes. Verify must run first,
 * because ReadSourceRow, Merge and Digest depend on the rules_ and sourceColumns_ it sets.
 */
#include "convert/verify/UItemVerifier.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UDestOptions.h"
#include "convert/options/UQuerySourceOptions.h"
#include "convert/options/USourceSide.h"
#include "convert/options/UTableSourceOptions.h"
#include "convert/options/UTargetSide.h"
#include "convert/read/UUniDBReader.h"
#include "convert/verify/UVerifyFile.h"
#include "convert/verify/UVerifyValueRules.h"
#include "convert/write/USqlCreator.h"
#include "convert/write/UUniDBWriter.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/FlagText.h"
#include "platform/Utf8.h"
#include "platform/data/Query.h"
#include "schema/UTableStruct.h"

namespace larkspan {
namespace {

// Rows per fetch block, set on both readers.
constexpr int kFetchRows = 1000;

// Merge parses keys with TryParseInteger and compares them as long long, so the key must be an
// integer on both sides for the servers' order to match that numeric order.
bool IsIntegerType(data::TFieldType type) {
  using enum data::TFieldType;
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint ||
         type == ftLongWord || type == ftShortint || type == ftByte || type == ftAutoInc;
}

// How the destination server stores fractional seconds beyond a column's
// precision: MariaDB truncates unless TIME_ROUND_FRACTIONAL is set, MySQL
// rounds unless TIME_TRUNCATE_FRACTIONAL is, SQL Server rounds.
TFractionRule FractionRuleOf(data::TConnection& connection) {
  // Every provider other than MySQL is treated as rounding. MariaDB reports the same provider
  // name, so the version text tells the two apart. Each flag is found as a substring of the
  // lowercased sql_mode; for example, MySQL with mode
  // "strict_trans_tables,time_truncate_fractional" gives Truncate.
  if (!SameTextAscii(connection.ProviderName, "MySQL")) return TFractionRule::Round;
  data::TQuery query(connection);
  query.SetSQL("select @@sql_mode, version()");
  query.Open();
  const std::string mode = AsciiLower(query.Field(0).AsText());
  const std::string version = AsciiLower(query.Field(1).AsText());
  query.Close();
  if (version.find("mariadb") != std::string::npos)
    return mode.find("time_round_fractional") != std::string::npos ? TFractionRule::Round
                                                                   : TFractionRule::Truncate;
  return mode.find("time_truncate_fractional") != std::string::npos ? TFractionRule::Truncate
                                                                    : TFractionRule::Round;
}

// The sum of the rows' 128-bit hashes (modulo 2^128): the same for the
// same rows in any order, and a repeated row still counts.
class TRowDigest {
 public:
  // Each value is framed before hashing: a NULL as one zero byte, and a value as a byte 1, its
  // length in 8 little-endian bytes, then its bytes. A NULL therefore differs from an empty text,
  // and ("ab","c") differs from ("a","bc").
  void Add(const std::vector<std::optional<std::string>>& forms) {
    sha256_ctx context;
    sha256_init(&context);
    for (const auto& form : forms) {
      if (!form) {
        sha256_update(&context, 1, reinterpret_cast<const std::uint8_t*>("\0"));
        continue;
      }
      std::uint8_t head[9] = {1};
      std::uint64_t size = form->size();
      for (int k = 0; k < 8; ++k) head[1 + k] = static_cast<std::uint8_t>(size >> (8 * k));
      sha256_update(&context, sizeof head, head);
      sha256_update(&context, form->size(), reinterpret_cast<const std::uint8_t*>(form->data()));
    }
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    // The first 16 digest bytes are read as two 64-bit words in host byte order and added with a
    // carry. For example, low_ = 2^64-1 plus low = 2 wraps to 1, which is less than 2, so high_
    // gains 1.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, digest.data(), 8);
    std::memcpy(&high, digest.data() + 8, 8);
    low_ += low;
    high_ += high + (low_ < low ? 1 : 0);
  }
  bool operator==(const TRowDigest&) const = default;

 private:
  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
};

// The raw reader text goes to the verification file, or nullopt for a NULL. It is written into the
// caller's buffer and returned as a copy.
std::optional<std::string> ValueOf(const TUniDBReader& reader, int column, std::string& text) {
  if (reader.IsNull(column)) return std::nullopt;
  reader.GetValue(column, text);
  return text;
}

}  // namespace

TItemVerifier::TItemVerifier(const TVerifyItem& item) : item_(item) {}

TItemVerifier::~TItemVerifier() = default;

// Rejected is copied before anything can throw, so it is set on every returned report.
TVerifyReport TItemVerifier::Run() {
  TVerifyReport report;
  report.Rejected = item_.Rejected;
  try {
    // All three are dereferenced by Verify and Digest.
    if (!item_.Source || !item_.Dest || !item_.RowsSelect)
      throw std::logic_error("the item is not configured");
    std::string badFileName;
    item_.Source->DataReader().GetBadFileName(badFileName);
    TVerifyFile file(badFileName);
    // fileName_ is set before Verify, so FileName is known even when the verification fails.
    fileName_ = file.FileName();
    try {
      Verify(report, file);
    } catch (...) {
      try {
        file.Close();
      } catch (const std::exception&) {
        // The first error is the one to report.
      }
      throw;
    }
    // Close can throw a file-system error. On this path the outer handler records it as the
    // Failure.
    file.Close();
  } catch (const std::exception& error) {
    report.Failure = error.what();
    TLog::GetGlobalLogger().Error("In TItemVerifier.Run, " + report.Failure);
  }
  return report;
}

void TItemVerifier::Verify(TVerifyReport& report, TVerifyFile& file) {
  // Only a database writer can be read back. Its SqlCreator lists the written fields in order, and
  // that order indexes both the destination columns and the rules.
  writer_ = dynamic_cast<TUniDBWriter*>(item_.Writer);
  if (!writer_ || !writer_->Connection() || !writer_->TableStruct())
    throw std::runtime_error("the destination is not a database table");
  TSqlCreator& creator = writer_->SqlCreator();
  const TTableStruct& destStruct = *writer_->TableStruct();
  data::TConnection& destConnection = *writer_->Connection();
  rules_ = std::make_unique<TVerifyValueRules>(creator, FractionRuleOf(destConnection));

  // The whole source of the item, as the session defines it.
  TDBObjectFactory& sourceSide =
      item_.SourceSide ? *item_.SourceSide : RequireSourceDBObjectFactory("TItemVerifier");
  const std::unique_ptr<TDBHelper> sourceHelper =
      TDBObjectFactory::NewDBHelper(sourceSide.GetDBType());
  std::string sourceSql;
  TStringList sourceNames;
  std::vector<int> positions;
  bool ordersSource = false;
  // For a table source the reader columns follow the selected names one to one, and a table has no
  // order of its own, so it can be ordered by the key.
  if (auto* table = dynamic_cast<TTableSourceOptions*>(item_.Source)) {
    table->GetSelectSQL(sourceSql);
    sourceNames = table->GetSelectedColumnNames();
    for (std::size_t c = 0; c < sourceNames.Count(); ++c) positions.push_back(static_cast<int>(c));
    ordersSource = true;
  } else if (auto* query = dynamic_cast<TQuerySourceOptions*>(item_.Source)) {
    sourceSql = query->GetStatement();
    // For a query, all columns map to positions 0..OriginColumnCount-1. Otherwise each selected
    // column's text, after RebuildSelectedColumns, is parsed as its reader position.
    if (query->IsAllColumnsSelected() || query->SelectedColumns.Empty()) {
      for (int c = 0; c < query->OriginColumnCount(); ++c) positions.push_back(c);
    } else {
      query->RebuildSelectedColumns();
      for (std::size_t c = 0; c < query->SelectedColumns.Count(); ++c) {
        long long position = 0;
        TryParseInteger(query->SelectedColumns[c], position);
        positions.push_back(static_cast<int>(position));
      }
    }
  } else {
    throw std::runtime_error("the source is neither a database table nor a query");
  }
  // Write field i pairs with source position i. For example, 5 source positions and 4 written
  // fields give 4 compared pairs, and the fifth position is dropped.
  const std::size_t compared = std::min(positions.size(), creator.FieldCount());
  if (compared == 0) throw std::runtime_error("no field was written");
  positions.resize(compared);
  sourceColumns_ = positions;

  // The key: the destination's primary key, else the update key.
  TDBDictionary& dictionary =
      (item_.TargetSide ? *item_.TargetSide : RequireTargetDBObjectFactory("TItemVerifier"))
          .GetDBDictionary();
  const std::string schema =
      destStruct.Schema.empty() ? dictionary.GetDefaultSchema() : destStruct.Schema;
  const TTableInfo info = dictionary.GetTableInfo(schema, destStruct.TableName);
  std::vector<std::string> keys;
  for (std::size_t c = 0; c < info.Fields.Count(); ++c)
    if (FlagTextToBool(info.PrimaryKeys.Value(info.Fields[c]))) keys.push_back(info.Fields[c]);
  if (keys.empty() && !TrimBlanks(destStruct.UpdateKey).empty())
    keys.emplace_back(TrimBlanks(destStruct.UpdateKey));
  // keyField == compared means no usable key. A key of two or more fields always ends here, and so
  // does a key that is not among the compared fields.
  std::size_t keyField = compared;
  if (keys.size() == 1) {
    for (std::size_t i = 0; i < compared; ++i)
      if (SameTextAscii(creator.FieldName(i), keys.front())) keyField = i;
  }
  // Merging needs a single compared integer key on both sides, a table source and no row window.
  // Because of ordersSource, sourceNames is always the table's list when it is indexed.
  const bool merges =
      keyField < compared && ordersSource && !item_.RowsSelect->IsPart() &&
      IsIntegerType(creator.FieldType(keyField)) &&
      IsIntegerType(item_.Source->TableStruct().FieldDataType(sourceNames[keyField]));
  report.ReportsOnlyInDest =
      SameTextAscii(destStruct.LoadType, "Replace") && !item_.SharedDestination;

  TStringList destNames;
  // The destination select lists exactly the compared fields in write order, so destination column
  // i is write field i.
  for (std::size_t i = 0; i < compared; ++i) destNames.Add(creator.FieldName(i));
  TUniDBReader source;
  source.SetConnection(&sourceSide.GetConnection());
  source.SourceKind = "Query";
  source.SQL = sourceSql;
  TUniDBReader dest;
  dest.SetConnection(&destConnection);
  dest.SourceKind = "Query";
  dest.SQL = "select " + creator.Helper().QuoteNameList(destNames) + " from " +
             creator.GetQualifiedTableName();
  if (merges) {
    source.SQL += " order by " + sourceHelper->QuoteName(sourceNames[keyField]);
    dest.SQL += " order by " + creator.Helper().QuoteName(creator.FieldName(keyField));
  }
  source.SetFetchRows(kFetchRows);
  dest.SetFetchRows(kFetchRows);
  TLog::GetGlobalLogger().Debug("TItemVerifier: " + source.SQL + "; " + dest.SQL);
  source.Open();
  // Both readers are opened before either comparison starts, because Merge and Digest read them
  // together.
  dest.Open();
  if (merges) {
    Merge(report, file, source, dest, keyField);
  } else {
    Digest(report, file, source, dest);
  }
  source.Close();
  dest.Close();
}

// Forms the current source row's compared values, field by field. rejected is set when SourceForm
// refused any field, which is a row the writer would have rejected; the result is true only when
// no field was refused. text_ is reused as a buffer across rows.
bool TItemVerifier::ReadSourceRow(TUniDBReader& source,
                                  std::vector<std::optional<std::string>>& forms, bool& rejected) {
  rejected = false;
  forms.resize(sourceColumns_.size());
  for (std::size_t i = 0; i < sourceColumns_.size(); ++i) {
    const int column = sourceColumns_[i];
    bool refused = false;
    const bool isNull = source.IsNull(column);
    if (!isNull) source.GetValue(column, text_);
    // A NULL passes an empty view, so stale text_ from an earlier row is never used.
    forms[i] = rules_->SourceForm(i, isNull ? std::string_view() : std::string_view(text_), isNull,
                                  refused);
    rejected = rejected || refused;
  }
  return !rejected;
}

void TItemVerifier::Merge(TVerifyReport& report, TVerifyFile& file, TUniDBReader& source,
                          TUniDBReader& dest, std::size_t keyField) {
  // The source key is looked up through sourceColumns_. The destination key is keyField itself,
  // because destination columns follow write order.
  const int sourceKey = sourceColumns_[keyField];
  const int destKey = static_cast<int>(keyField);
  // A NULL key sorts first on both servers.
  const auto keyOf = [](const TUniDBReader& reader, int column,
                        std::string& text) -> std::optional<long long> {
    if (reader.IsNull(column)) {
      text = "NULL";
      return std::nullopt;
    }
    reader.GetValue(column, text);
    long long key = 0;
    if (!TryParseInteger(TrimBlanks(text), key))
      throw std::runtime_error("the key value " + text + " is no integer");
    return key;
  };
  std::string sourceKeyText;
  std::string destKeyText;
  std::string sourceText;
  std::string destText;
  std::vector<std::optional<std::string>> forms;
  // This is a merge join over two key-ordered streams. Source keys 1,2,4 against destination keys
  // 1,3,4 give: 1 compared, 2 missing, 3 only in the destination, 4 compared.
  while (source.HasNext() || dest.HasNext()) {
    std::optional<long long> sk;
    std::optional<long long> dk;
    if (source.HasNext()) sk = keyOf(source, sourceKey, sourceKeyText);
    if (dest.HasNext()) dk = keyOf(dest, destKey, destKeyText);
    // std::optional orders nullopt before any value, which matches the servers' NULL-first order.
    // Two NULL keys are neither less, so they are compared as one row.
    const bool sourceFirst = source.HasNext() && (!dest.HasNext() || sk < dk);
    const bool destFirst = dest.HasNext() && (!source.HasNext() || dk < sk);
    if (sourceFirst) {
      // A missing row still counts in Rows.
      ++report.Rows;
      report.AddMissing(sourceKeyText);
      file.Add("missing", sourceKeyText);
      source.Next();
      continue;
    }
    if (destFirst) {
      // Destination-only rows are always skipped, but they are reported only when
      // ReportsOnlyInDest is set; they never count in Rows.
      if (report.ReportsOnlyInDest) {
        report.AddOnlyInDest(destKeyText);
        file.Add("only in destination", destKeyText);
      }
      dest.Next();
      continue;
    }
    ++report.Rows;
    bool rejected = false;
    // The return value is ignored here. A refused field carries its unshaped form into the
    // comparison.
    ReadSourceRow(source, forms, rejected);
    bool differs = false;
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const bool destNull = dest.IsNull(static_cast<int>(i));
      if (!destNull) dest.GetValue(static_cast<int>(i), destText);
      // For a NULL, destText may hold an older value, but DestForm returns nullopt without reading
      // it.
      const auto destForm = rules_->DestForm(i, destText, destNull);
      if (forms[i] == destForm) continue;
      // A row counts once in Different, but each differing column gets its own file line, holding
      // the raw source text rather than its form.
      if (!differs) report.AddDifferent(sourceKeyText);
      differs = true;
      file.Add("different", sourceKeyText, rules_->FieldName(i),
               ValueOf(source, sourceColumns_[i], sourceText),
               destNull ? std::nullopt : std::optional<std::string>(destText));
    }
    source.Next();
    dest.Next();
  }
}

void TItemVerifier::Digest(TVerifyReport& report, TVerifyFile& file, TUniDBReader& source,
                           TUniDBReader& dest) {
  report.ByDigest = true;
  TRowDigest sourceDigest;
  TRowDigest destDigest;
  std::vector<std::optional<std::string>> forms;
  std::int64_t skip = 0;
  std::int64_t limit = -1;
  // The row window is applied in the source reader's own order. limit -1 means no limit, so a
  // RowsToLoad of 0 counts no rows. For example, skip 10 and load 5 take rows 11 to 15.
  if (item_.RowsSelect->IsPart()) {
    skip = item_.RowsSelect->RowsToSkip;
    limit = item_.RowsSelect->RowsToLoad;
  }
  for (; skip > 0 && source.HasNext(); --skip) source.Next();
  for (; source.HasNext() && limit != 0; source.Next()) {
    // The limit is decremented only when positive, so -1 stays unlimited.
    if (limit > 0) --limit;
    // Refused rows still count in Rows but are left out of the digest, so they show up as a count
    // difference.
    ++report.Rows;
    bool rejected = false;
    // A row the writer refused is not in the destination: it shows as a
    // missing row, not as a different digest.
    if (ReadSourceRow(source, forms, rejected)) sourceDigest.Add(forms);
  }
  std::string text;
  // Every destination row is counted and hashed; the row window does not apply to the destination.
  for (; dest.HasNext(); dest.Next()) {
    ++report.DestRows;
    forms.resize(sourceColumns_.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const bool isNull = dest.IsNull(static_cast<int>(i));
      if (!isNull) dest.GetValue(static_cast<int>(i), text);
      forms[i] = rules_->DestForm(i, text, isNull);
    }
    destDigest.Add(forms);
  }
  report.DigestsMatch = sourceDigest == destDigest;
  // There is one summary line with an empty key and column, written only when counts or digests
  // disagree.
  if (report.Failed())
    file.Add("count and digest", "", "", std::to_string(report.Rows) + " rows",
             std::to_string(report.DestRows) + " rows");
}

}  // namespace larkspan

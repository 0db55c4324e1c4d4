#pragma once

#include <memory>
#include <string>

#include "convert/session/UDataConvertModel.h"
#include "platform/StringList.h"

namespace larkspan {

class TDataWriter;
class TDateFormatMatcher;

// One write field as a page or a field map hands it over.
struct TDestItemInfo {
  std::string FieldName;
  std::string DateFormat;
  std::string NullText;
  bool Flag = false;
};

// What the item map tells the destination before each item of a run. The
// many-to-one kind sends every source through one writer: the run opens it
// for the first item only and closes it after the last. For the other kinds
// ManyToOne stays false, and every item opens and closes the writer.
struct TDestRunFlags {
  bool ItemConfigured = false;
  bool ManyToOne = false;
  bool FirstItem = false;
  bool LastItem = false;

  // The writer is prepared and opened (BeforeWork) for this item.
  bool StartsWriter() const { return !ManyToOne || FirstItem; }
  // The writer is closed (AfterWork) after this item.
  bool FinishesWriter() const { return !ManyToOne || LastItem; }
};

// One destination item: the fields written, in order, with their date
// formats and null texts, and the writer that the run hands the rows to.
class TDestOptions : public TDataConvertModel {
 public:
  TDestOptions();
  ~TDestOptions() override;

  TDestRunFlags RunFlags;

  // Empties the write fields, date formats, null texts and flagged fields.
  void ClearFields();
  // Appends the field; keeps its date format only when the date format
  // matcher takes part for the field (for a table: a date/time column), a
  // non-empty null text, and the name among the flagged fields when Flag
  // is set.
  void AddField(const TDestItemInfo& info);
  // The form used when loading: any non-empty date format is kept.
  void AddLoadedField(const TDestItemInfo& info);

  int FieldCount() const { return static_cast<int>(fieldNames_.Count()); }
  const std::string& GetFieldName(int index) const;
  // Empty when the field has none.
  std::string GetFieldDateFormat(int index) const;
  std::string GetFieldNullValue(int index) const;
  bool IsFieldFlagged(int index) const;
  const TStringList& FieldNames() const { return fieldNames_; }
  const TStringList& DateFormats() const { return dateFormats_; }  // field=date format
  const TStringList& NullTexts() const { return nullTexts_; }      // field=null text

  // The run's step: RefreshForConvert, then ChooseWriter.
  void PrepareConvert();
  // Decides which fields take a date format and offers the format choices.
  TDateFormatMatcher& DateFormatMatcher() const { return *matcher_; }
  // The writer ChooseWriter chose; nullptr before.
  TDataWriter* Writer() const { return writer_; }

  // Makes the right writer the current one, ready for this destination.
  virtual void ChooseWriter() = 0;
  // False when the destination is prepared but no rows are written.
  virtual bool NeedWrite() const { return true; }
  // The destination for the log and the window ("DB: ..., Table: ...").
  virtual std::string GetTargetText() const = 0;
  virtual std::string GetDestTableName() const = 0;
  // Every field of the destination, with its date format detected.
  virtual void AddAllFields() = 0;

 protected:
  // Refresh as the run needs it (a destination that must exist fails here).
  virtual void RefreshForConvert() { Refresh(); }
  // The lists of names, date formats and null texts are equal.
  bool SameFieldsAs(const TDestOptions& other) const;
  void SetWriter(TDataWriter* writer) { writer_ = writer; }
  // The matcher that decides which fields keep a date format; the base
  // one keeps none.
  void SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> matcher);

 private:
  void AppendField(const TDestItemInfo& info, bool anyDateFormat);

  TStringList fieldNames_;
  TStringList dateFormats_;
  TStringList nullTexts_;
  TStringList flaggedFields_;
  TDataWriter* writer_ = nullptr;  // one of the writers a subclass owns
  std::unique_ptr<TDateFormatMatcher> matcher_;
};

}  // namespace larkspan

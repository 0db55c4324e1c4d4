/*
 * Holds one destination item's write fields in order, with date formats, null texts and flags
 * looked up by field name. AddField and AddLoadedField both go through AppendField, and every
 * per-index getter goes through GetFieldName, so one range check covers them all. The matcher
 * decides, at append time, which date formats are kept, so a subclass has to set it before any
 * field is added.
 */
#include "convert/options/UDestOptions.h"

#include <stdexcept>

#include "parse/UDateFormatMatcher.h"

namespace larkspan {

TDestOptions::TDestOptions() : matcher_(std::make_unique<TDateFormatMatcher>()) {}

TDestOptions::~TDestOptions() = default;

void TDestOptions::SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> matcher) {
  matcher_ = std::move(matcher);
}

void TDestOptions::ClearFields() {
  fieldNames_.Clear();
  dateFormats_.Clear();
  nullTexts_.Clear();
  flaggedFields_.Clear();
}

void TDestOptions::AddField(const TDestItemInfo& info) { AppendField(info, false); }

void TDestOptions::AddLoadedField(const TDestItemInfo& info) { AppendField(info, true); }

void TDestOptions::AppendField(const TDestItemInfo& info, bool anyDateFormat) {
  const std::string& name = info.FieldName;
  fieldNames_.Add(name);
  // AddField keeps a format only when the name is non-empty and the matcher can match that field.
  // AddLoadedField keeps any non-empty format, so a loaded map survives as saved.
  const bool keepsDateFormat =
      anyDateFormat || (!name.empty() && matcher_->CanMatch() && matcher_->CanMatchField(name));
  if (keepsDateFormat && !info.DateFormat.empty()) dateFormats_.SetValue(name, info.DateFormat);
  if (!info.NullText.empty()) nullTexts_.SetValue(name, info.NullText);
  if (info.Flag) flaggedFields_.Add(name);
}

const std::string& TDestOptions::GetFieldName(int index) const {
  if (index < 0 || index >= FieldCount()) {
    // The message counts from one: index 3 with three fields reads "there is no write field 4
    // among 3".
    throw std::out_of_range(std::string(ClassName()) + ": there is no write field " +
                            std::to_string(index + 1) + " among " + std::to_string(FieldCount()));
  }
  return fieldNames_[static_cast<std::size_t>(index)];
}

std::string TDestOptions::GetFieldDateFormat(int index) const {
  return dateFormats_.Value(GetFieldName(index));
}

std::string TDestOptions::GetFieldNullValue(int index) const {
  return nullTexts_.Value(GetFieldName(index));
}

bool TDestOptions::IsFieldFlagged(int index) const {
  return flaggedFields_.IndexOf(GetFieldName(index)) >= 0;
}

void TDestOptions::PrepareConvert() {
  // The refresh comes first, so ChooseWriter picks its writer from the destination's refreshed
  // state.
  RefreshForConvert();
  ChooseWriter();
}

bool TDestOptions::SameFieldsAs(const TDestOptions& other) const {
  return fieldNames_ == other.fieldNames_ && dateFormats_ == other.dateFormats_ &&
         nullTexts_ == other.nullTexts_;
}

}  // namespace larkspan

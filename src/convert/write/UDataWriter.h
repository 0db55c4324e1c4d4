#pragma once

#include <string>
#include <string_view>

#include "parse/UDateFormatDetector.h"
#include "platform/Object.h"
#include "platform/StringList.h"

namespace larkspan {

class TTableStruct;
class TWriteEvents;

// The sink of a conversion: BeforeWork, then per row BeginRecord, SetValue
// for each write field in order and Write, and finally AfterWork. A value
// comes as text with a null flag, so that a NULL and an empty text stay
// apart.
class TDataWriter : public TObject {
 public:
  virtual TStringList GetWriteFieldNames() const = 0;
  virtual void BeforeWork() {}
  virtual void AfterWork() {}
  virtual void BeginRecord() {}
  virtual void SetValue(int fieldIndex, std::string_view value, bool isNull) {
    (void)fieldIndex, (void)value, (void)isNull;
  }
  virtual void Write() {}
  virtual std::string GetDescription() const { return {}; }
  virtual bool NeedInitBySourceTableStruct() const { return true; }
  virtual void InitBySourceTableStruct(TTableStruct& source) { (void)source; }
  virtual bool NeedReadSourceSample() const { return false; }
  virtual void ReadSourceSample(const TSampleRows& samples) { (void)samples; }

  // "DataWriter class " + class name + CR LF + " Desc: " + GetDescription.
  std::string GetWriterInfo() const;

  // Where failing rows and notes go (not owned). A database writer needs it
  // before BeforeWork.
  void SetWriteEvents(TWriteEvents* events) { events_ = events; }
  TWriteEvents* WriteEvents() const { return events_; }

 private:
  TWriteEvents* events_ = nullptr;
};

}  // namespace larkspan

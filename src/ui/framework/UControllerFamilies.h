#pragma once

#include <string>

#include "ui/framework/UDataConvertController.h"

namespace larkspan {

class TConvertSession;
class TConvertTypeOptions;
class TDestOptions;
class TSourceOptions;
class TSourceSetOptions;

// The families of controllers that the assembly of a wizard calls; the
// pages derive from them. The registry sets the type fields after creating
// a controller by name.

// The page of one source item. SourceType is the type it shows (the
// "_Origin" type for a page wrapped in a data preview).
class TSourceController : public TDataConvertController {
public:
  std::string SourceType;
};

// The source area: one item, or a set of items of ItemType.
class TSourceSetController : public TDataConvertController {
public:
  std::string ItemType;
  std::string SetType = "SetType1To1";
};

// The page of one destination item. It keeps the source options of the
// item (a new table is designed from them, the table named after them).
class TDestController : public TDataConvertController {
public:
  std::string DestType;

  virtual void SetSourceOptions(TSourceOptions* options) { sourceOptions_ = options; }
  TSourceOptions* SourceOptions() const { return sourceOptions_; }
  // The source area changed.
  virtual void SourceChanged() {}
  // Shows the rows written to the destination.
  virtual void ViewResult() = 0;

protected:
  TSourceOptions* sourceOptions_ = nullptr;
};

// The destination area.
class TDestSetController : public TDataConvertController {
public:
  std::string ItemType;

  virtual void SetSourceSetOptions(TSourceSetOptions* options) { sourceSetOptions_ = options; }
  // The source area changed.
  virtual void SourceChanged() {}
  // The run page's View button.
  virtual void ViewResult() {}

protected:
  TSourceSetOptions* sourceSetOptions_ = nullptr;
};

class TItemMapController : public TDataConvertController {
public:
  // The session's kind; the many-to-many item map is built for it.
  const TConvertTypeOptions* ConvertTypeOptions = nullptr;

  virtual void SourceChanged() {}
  virtual void DestChanged() {}
  // A run has ended.
  virtual void AfterRun() {}
};

class TFieldMapController : public TDataConvertController {
public:
  void SetSourceOptions(TSourceOptions* options) { sourceOptions_ = options; }
  virtual void SetDestOptions(TDestOptions* options) { destOptions_ = options; }
  virtual void SourceChanged() {}
  virtual void DestChanged() {}

protected:
  TSourceOptions* sourceOptions_ = nullptr;
  TDestOptions* destOptions_ = nullptr;
};

class TPreviewController : public TDataConvertController {
public:
  virtual void SetSourceOptions(TSourceOptions* options) { sourceOptions_ = options; }
  void SetDestOptions(TDestOptions* options) { destOptions_ = options; }
  virtual void SourceChanged() {}
  virtual void FieldMapChanged() {}

protected:
  TSourceOptions* sourceOptions_ = nullptr;
  TDestOptions* destOptions_ = nullptr;
};

// The run page: runs the session and stops it. The concrete controllers
// (TConvertSessionExecuteController and its per-item kind) belong to the
// run page.
class TConvertExecuteController : public TDataConvertController {
public:
  virtual void SetSession(TConvertSession* session) { session_ = session; }
  TConvertSession* Session() const { return session_; }
  // Runs the session and returns when the run has ended, keeping the
  // window responsive meanwhile; false when the run did not start or ended
  // on an error.
  virtual bool Run() { return false; }
  // Asks a run to stop before its next row; the run ends later.
  virtual void Stop() {}

private:
  TConvertSession* session_ = nullptr;
};

// The controllers of areas that a session kind does not have: binding,
// loading, saving and validating do nothing.
class TNullItemMapController : public TItemMapController {
public:
  LARKSPAN_CLASS_NAME(TNullItemMapController)
};

class TNullFieldMapController : public TFieldMapController {
public:
  LARKSPAN_CLASS_NAME(TNullFieldMapController)
};

class TNullPreviewController : public TPreviewController {
public:
  LARKSPAN_CLASS_NAME(TNullPreviewController)
};

}  // namespace larkspan

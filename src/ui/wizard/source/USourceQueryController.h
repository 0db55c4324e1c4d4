#pragma once

#include "ui/framework/UDataConvertController.h"
#include "ui/framework/UDataConvertView.h"
#include "ui/framework/UUIPackage.h"

class QPushButton;
class QToolButton;

namespace larkspan {

namespace ui {
class TSqlEditor;
}

class TSourceQueryOptions;

// The query text, the button that reads its columns and rows, and on some
// dialogs a button that runs it in an SQL window.
class TSourceQueryUIPackage : public TPartUIPackage {
public:
  LARKSPAN_CLASS_NAME(TSourceQueryUIPackage)
  void BindControls(QObject& owner) override;

  ui::TSqlEditor* edtSql = nullptr;
  QPushButton* btnGetFields = nullptr;
  QToolButton* btnRun = nullptr;
};

// Typing the query fires nothing; Show Data does.
class TSourceQueryView : public TDataConvertView {
public:
  LARKSPAN_CLASS_NAME(TSourceQueryView)
  explicit TSourceQueryView(TSourceQueryUIPackage& package);

  std::string Sql() const;
  void SetSql(const std::string& sql);
  bool IsInputValid() override;
  // The query in the source side's SQL window, when it is not blank.
  void RunQuery();

private:
  TSourceQueryUIPackage& package_;
};

class TSourceQueryController : public TDataConvertController {
public:
  LARKSPAN_CLASS_NAME(TSourceQueryController)

  void SetModel(TDataConvertModel* model) override;
  void InitUI() override;
  void DoLoadSessionOptions() override;
  void DoSaveSessionOptions() override;

  TSourceQueryOptions& Options() const;
  TSourceQueryView& QueryView() const;
};

}  // namespace larkspan

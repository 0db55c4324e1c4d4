/*
 * Shows two logon forms in one dialog, one per side, each created by class name from its side's
 * database type and embedded as the page of a tab. The dialog accepts only once both sides'
 * connections are open. Both forms are held in unique_ptrs and are detached from their tabs on
 * destruction, so only those pointers delete them. Help and the connect state are passed on to the
 * forms themselves.
 */
#include "ui/logon/UVestmarLogonForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/URttiUtil.h"
#include "db/UDBObjectFactory.h"
#include "ui/framework/UFormClassRegistry.h"
#include "ui/logon/UDBLogonForm.h"
#include "ui/services/UExceptionGuard.h"
#include "ui/services/UUIServices.h"

namespace larkspan {

// The forms are created before any widget exists. If a side's class is not a logon form,
// NewLogonForm throws and construction stops here.
TVestmarLogonForm::TVestmarLogonForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent)
    : QDialog(parent),
      sourceForm_(NewLogonForm(source)),
      targetForm_(NewLogonForm(target)) {
  setObjectName("VestmarLogonForm");
  setWindowTitle("Larkspan Logon");
  pgcDB_ = new QTabWidget;
  pgcDB_->setObjectName("pgcDB");
  tsSource_ = new QWidget;
  tsSource_->setObjectName("tsSource");
  tsDest_ = new QWidget;
  tsDest_->setObjectName("tsDest");
  // Tab captions start empty; EmbedForm sets each one from its form's provider name.
  pgcDB_->addTab(tsSource_, "");
  pgcDB_->addTab(tsDest_, "");
  EmbedForm(*sourceForm_, *tsSource_, " (Source)");
  EmbedForm(*targetForm_, *tsDest_, " (Target)");

  auto* btConnect = new QPushButton("Ok");
  btConnect->setObjectName("btConnect");
  // Made the default button, so Enter in a field triggers the Ok check.
  btConnect->setDefault(true);
  auto* btCancel = new QPushButton("Cancel");
  btCancel->setObjectName("btCancel");
  auto* btnHelp = new QPushButton("Help");
  btnHelp->setObjectName("btnHelp");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btConnect);
  buttons->addWidget(btCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcDB_, 1);
  layout->addLayout(buttons);

  connect(btConnect, &QPushButton::clicked, this, Guarded([this] { OkClicked(); }));
  // Cancel rejects at once with no connection check; Execute still reports the real connection
  // state afterwards.
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, Guarded([this] { ShowHelp(); }));
}

TVestmarLogonForm::~TVestmarLogonForm() {
  // The forms are owned here, not by the tabs they sit on.
  sourceForm_->setParent(nullptr);
  targetForm_->setParent(nullptr);
}

std::unique_ptr<TDBLogonForm> TVestmarLogonForm::NewLogonForm(TDBObjectFactory& side) {
  // The class name comes from GetKindClassName with the side's database type and "LogonForm".
  std::unique_ptr<QDialog> created = TFormClassRegistry::Create(GetKindClassName(side.GetDBType(), "LogonForm"));
  auto* form = qobject_cast<TDBLogonForm*>(created.get());
  if (!form) {
    throw std::runtime_error("Cast Error: TComponent to TDBLogonForm, Real type: " +
                             std::string(created->metaObject()->className()));
  }
  // release happens only after the cast succeeds. If the cast fails, the exception leaves
  // `created` to delete the dialog.
  created.release();
  std::unique_ptr<TDBLogonForm> owned(form);
  owned->SetDBLogon(side.GetDBLogon());
  return owned;
}

void TVestmarLogonForm::EmbedForm(TDBLogonForm& form, QWidget& tab, const char* role) {
  // Setting the parent with the Qt::Widget flag turns the dialog into an ordinary child, so it
  // draws inside the tab instead of as its own window.
  form.setParent(&tab, Qt::Widget);
  form.SetFormUseMode(TFormUseMode::fumMultiLogon);
  auto* layout = new QVBoxLayout(&tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(&form);
  // Needed because a widget given a new parent is hidden until it is shown again.
  form.setVisible(true);
  // The caption is the provider name plus the role; for example, "MySQL" and " (Target)" give
  // "MySQL (Target)".
  pgcDB_->setTabText(pgcDB_->indexOf(&tab), QString::fromStdString(form.ProviderName()) + role);
}

bool TVestmarLogonForm::Execute() {
  exec();
  // The result of exec is ignored, and the two connections decide. A dialog cancelled after both
  // sides connected still returns true.
  return sourceForm_->Connection().Connected() && targetForm_->Connection().Connected();
}

void TVestmarLogonForm::showEvent(QShowEvent* event) {
  // Each form's connect state is refreshed every time the dialog is shown, not only the first
  // time.
  sourceForm_->ShowConnectState();
  targetForm_->ShowConnectState();
  QDialog::showEvent(event);
}

void TVestmarLogonForm::OkClicked() {
  // The source is checked first, and the tab of the first side that is not connected is brought
  // forward with its message.
  if (!sourceForm_->Connection().Connected()) {
    pgcDB_->setCurrentWidget(tsSource_);
    TUIServices::Messages().ShowMessage("Please log on to source " + sourceForm_->ProviderName());
  } else if (!targetForm_->Connection().Connected()) {
    pgcDB_->setCurrentWidget(tsDest_);
    TUIServices::Messages().ShowMessage("Please log on to target " + targetForm_->ProviderName());
  } else {
    accept();
  }
}

void TVestmarLogonForm::ShowHelp() {
  (pgcDB_->currentWidget() == tsSource_ ? sourceForm_ : targetForm_)->ShowHelp();
}

}  // namespace larkspan

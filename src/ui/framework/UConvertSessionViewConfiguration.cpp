/*
 * Builds and wires the eight area controllers of one wizard session. Each controller comes from
 * the UI factory for the session's kind, is added to the form mapper, gets its session models and
 * is bound to the matching area package. Changes from the source set, destination set and field
 * map controllers are routed through this object to the areas that depend on them. The item map,
 * preview, rows, execute and misc controllers only receive changes.
 */
#include "ui/framework/UConvertSessionViewConfiguration.h"

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UConvertRowsSelectOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/UItemMapOptions.h"
#include "convert/options/USourceSetOptions.h"
#include "convert/session/UConvertSession.h"
#include "convert/session/UConvertTypeOptions.h"
#include "ui/framework/UConvertSessionUIObjectFactory.h"
#include "ui/framework/UConvertUIPackage.h"

namespace larkspan {

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(const TConvertSessionUIObjectFactory& registry,
                                                                   TConvertSession& session,
                                                                   TConvertUIPackage& package)
    : session_(session), package_(package) {
  const TConvertTypeOptions& kind = session.ConvertTypeOptions();
  sourceSet_ = registry.NewSourceSetController(kind);
  // The handler captures this; the controllers holding it are freed in the destructor, before this
  // object itself goes.
  sourceSet_->OnChange = [this](TObject*) { SourceChanged(); };
  destSet_ = registry.NewDestSetController(kind);
  destSet_->OnChange = [this](TObject*) { DestChanged(); };
  // Every shape has an item map controller: a kind of no shape has failed
  // above already.
  itemMap_ = registry.NewItemMapController(kind);
  fieldMap_ = registry.NewFieldMapController(kind);
  fieldMap_->OnChange = [this](TObject*) { FieldMapChanged(); };
  preview_ = registry.NewGridPreviewController(kind);
  rowsSelect_ = registry.NewRowsSelectController();
  execute_ = registry.NewExcuteController(kind);
  misc_ = registry.NewMiscController();

  // Every factory result must be non-null from here on, since each is dereferenced when it is
  // added to the form mapper in this fixed order.
  for (TDataConvertController* controller : std::initializer_list<TDataConvertController*>{
           sourceSet_.get(), destSet_.get(), itemMap_.get(), fieldMap_.get(), preview_.get(), rowsSelect_.get(),
           execute_.get(), misc_.get()}) {
    formMapper_.AddController(*controller);
  }

  TSourceSetOptions& sourceSetOptions = session.SourceSetOptions();
  TDestSetOptions& destSetOptions = session.DestSetOptions();
  // Models are attached before any package is bound below, so InitUI and the subcontroller setup
  // can already reach them.
  sourceSet_->SetModel(&sourceSetOptions);
  destSet_->SetModel(&destSetOptions);
  destSet_->SetSourceSetOptions(&sourceSetOptions);
  itemMap_->SetModel(&session.ItemMapOptions());
  fieldMap_->SetSourceOptions(&sourceSetOptions.SourceOptions());
  fieldMap_->SetDestOptions(&destSetOptions.DestOptions());
  preview_->SetSourceOptions(&sourceSetOptions.SourceOptions());
  preview_->SetDestOptions(&destSetOptions.DestOptions());
  rowsSelect_->SetModel(&session.RowsSelectOptions());
  execute_->SetSession(&session);
  misc_->SetModel(&session.MiscOptions());

  // Binding builds each controller's view and routes the view's edits through DoChange to the
  // OnChange handlers assigned above.
  sourceSet_->BindUIPackage(&package.SourceAreaUIPackage());
  destSet_->BindUIPackage(&package.DestAreaUIPackage());
  itemMap_->BindUIPackage(&package.ItemMapUIPackage());
  fieldMap_->BindUIPackage(&package.FieldMapUIPackage());
  preview_->BindUIPackage(&package.PreviewUIPackage());
  rowsSelect_->BindUIPackage(&package.RowsSelectUIPackage());
  execute_->BindUIPackage(&package.ExecuteUIPackage());
  misc_->BindUIPackage(&package.MiscUIPackage());
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() {
  // Reverse order of creation, so no controller outlives one it points at.
  misc_.reset();
  execute_.reset();
  rowsSelect_.reset();
  preview_.reset();
  fieldMap_.reset();
  itemMap_.reset();
  destSet_.reset();
  sourceSet_.reset();
}

void TConvertSessionViewConfiguration::SourceChanged() {
  // The destination set hears first, ahead of the item map, field map and preview, which read both
  // sides' options.
  destSet_->SourceChanged();
  itemMap_->SourceChanged();
  fieldMap_->SourceChanged();
  preview_->SourceChanged();
}

void TConvertSessionViewConfiguration::DestChanged() {
  itemMap_->DestChanged();
  fieldMap_->DestChanged();
}

// The preview has no OnChange assigned here, so a chain of changes ends with it.
void TConvertSessionViewConfiguration::FieldMapChanged() { preview_->FieldMapChanged(); }

}  // namespace larkspan

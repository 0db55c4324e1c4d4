#include "ui/app/USqlWindowClassInit.h"

#include "db/UDBObjectFactory.h"
#include "ui/main/UWorkbenchRegistry.h"
#include "ui/sql/USqlForm.h"

namespace larkspan {
namespace {

// The SQL window as the main window's form manager drives it; the SQL
// window itself knows nothing of the main window.
class TMDISqlForm final : public ui::TSqlForm, public ISqlWindow {
public:
  TMDISqlForm(TDBObjectFactory& side, QWidget* parent) : ui::TSqlForm(side.GetConnection(), parent) {}

  void LoadSqlFile(const std::string& fileName) override { ui::TSqlForm::LoadSqlFile(fileName); }
  void ShowTableData(const std::string& statement) override { ui::TSqlForm::ShowTableData(statement); }
};

}  // namespace

void RegisterSqlWindowClass() {
  TSqlWindowRegistry::Register([](TDBObjectFactory& side, QWidget* parent) -> QWidget* {
    return new TMDISqlForm(side, parent);
  });
}

}  // namespace larkspan

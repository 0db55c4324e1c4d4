#pragma once

#include <QString>
#include <string>

class QWidget;

namespace larkspan {

class TDBObjectFactory;
class TMDIPager;

// Opens the workbench's child windows: SQL windows on one side, each under
// a tab captioned with the side's prefix ("Source SQL Server:").
class TDBConvertFormManager {
public:
  explicit TDBConvertFormManager(TMDIPager& pager) : pager_(pager) {}

  // "Source " / "Target " + the side's provider name + ":".
  static std::string Prefix(const std::string& sideName, TDBObjectFactory& side);

  // Each returns the new window, or nullptr when it could not be created
  // (the pager has reported why).
  QWidget* NewSqlForm(TDBObjectFactory& side, const std::string& prefix);
  QWidget* OpenSqlFile(TDBObjectFactory& side, const std::string& fileName, const std::string& prefix);
  QWidget* ShowTableData(TDBObjectFactory& side, const std::string& statement, const std::string& prefix);

  int FormCount() const;
  bool CloseAll();

private:
  QWidget* AddSqlForm(TDBObjectFactory& side, const std::string& caption);

  TMDIPager& pager_;
};

}  // namespace larkspan

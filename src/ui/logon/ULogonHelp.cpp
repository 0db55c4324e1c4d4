/*
 * Builds the path of a logon help page from the provider name and the first help folder that
 * exists. It then opens the page with the desktop's URL handler, and throws if the file is missing
 * or the open fails.
 */
#include "ui/logon/ULogonHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <stdexcept>

#include "platform/Utf8.h"

namespace larkspan {

std::string LogonHelpTopic(const std::string& providerName) {
  // "SQL Server" becomes "sql server", then "mssql", then "mssql_logon.html".
  return Replaced(AsciiLower(providerName), "sql server", "mssql") + "_logon.html";
}

std::string HelpFolder() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  for (const QString& candidate : {QStringLiteral("help"), QStringLiteral("../share/larkspan/help")}) {
    const QFileInfo folder(programFolder.filePath(candidate));
    if (folder.isDir()) return folder.canonicalFilePath().toStdString();
  }
  // When neither folder exists, this falls back to an uncanonicalized path, so ShowLogonHelp
  // reports a page that does not exist.
  return programFolder.filePath("help").toStdString();
}

void ShowLogonHelp(const std::string& providerName) {
  const QString page = QString::fromStdString(HelpFolder() + "/logon/" + LogonHelpTopic(providerName));
  if (!QFileInfo::exists(page)) throw std::runtime_error("Help page not found: " + page.toStdString());
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
    throw std::runtime_error("Cannot open the help page " + page.toStdString());
  }
}

}  // namespace larkspan

#include "app/UDBConvertApp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <stdexcept>

#include "log/ULog.h"
#include "platform/CommandLine.h"

namespace larkspan {

TDBConvertApp& TDBConvertApp::DBConvertApp() {
  auto* app = dynamic_cast<TDBConvertApp*>(TApp::Instance());
  if (!app) throw std::runtime_error("TDBConvertApp not create.");
  return *app;
}

bool TDBConvertApp::RunCmdLine() {
  static constexpr std::string_view kWorkParams[] = {"session=", "workspace=", "sql=",
                                                     "source_sql=", "dest_sql="};
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string param = ParamStr(i);
    for (std::string_view work : kWorkParams) {
      if (param.size() >= work.size() &&
          std::equal(work.begin(), work.end(), param.begin(),
                     [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        const std::string message = "Unattended runs are not available in this build: " + param;
        TLog::GetGlobalLogger().Error(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
      }
    }
  }
  return true;  // nothing to do
}

void TDBConvertApp::CreateObjects() {
  InitSourceDBType();
  InitTargetDBType();
}

void TDBConvertApp::FreeObjects() {}

}  // namespace larkspan

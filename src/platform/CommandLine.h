#pragma once

#include <string>
#include <vector>

namespace larkspan {

// The process's command line, recorded once by main().
void SetProcessArgs(int argc, const char* const* argv);
void SetProcessArgs(std::vector<std::string> args);  // args[0] is the program

// Number of parameters after the program name.
int ParamCount();
// ParamStr(0) is the program as started; 1..ParamCount the parameters.
std::string ParamStr(int index);

}  // namespace larkspan

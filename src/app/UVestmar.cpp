#include "app/UVestmar.h"

#include <cstdio>

#include "convert/session/UVestmarSessionObjectFactory.h"

namespace larkspan {

void TVestmar::CreateSessionObjectFactory() {
  auto factory = std::make_unique<TVestmarSessionObjectFactory>();
  factory->Initialize();
  SessionObjectFactory = std::move(factory);
}

int TVestmar::RunGUI() {
  // The workbench is not part of this build yet: say how to run unattended.
  std::fprintf(stderr,
               "Usage: %s name=value ...\n"
               "  session=<file>     run a saved conversion session\n"
               "  workspace=<file>   run the sessions listed in a workspace file\n"
               "  sql=<file>         run an SQL script\n"
               "  logfile=<file>     write the run's log to this file\n"
               "The window mode is not available in this build.\n",
               AppName.c_str());
  return 2;
}

}  // namespace larkspan

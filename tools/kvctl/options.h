// The options every kvctl command takes (before the command's name).
#pragma once

#include <string>

namespace kvctl {

struct GlobalOptions {
  std::string machine;   // --machine DIR (host; kvctl.exe: the emulated machine)
  std::string device;    // --device NAME; empty: the primary
  bool json = false;     // --json
  bool yes = false;      // --yes
  int waitSeconds = 10;  // --wait SECONDS for a machine folder another command uses
  bool dryRun = false;   // the changing command's --dry-run
};

}  // namespace kvctl

// Which backend serves the command.
#include "backend.h"

namespace kvctl {

std::unique_ptr<Backend> openBackend(const GlobalOptions& options, std::string* error) {
#if defined(_WIN32)
  if (options.machine.empty()) return openSystemBackend();
  if (!bindLibraryToMachine(error)) return nullptr;
#endif
  return openMachineBackend(options, error);
}

}  // namespace kvctl

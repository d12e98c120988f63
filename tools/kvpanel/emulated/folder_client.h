// The panel as a client of a machine folder, as kvctl is one: it reads the
// folder when it opens, holds no lock and writes nothing while it is open,
// and makes each change one transaction (lock, read the folder as it is then,
// make the change, save both files, unlock), so that what kvctl or another
// panel saved meanwhile is kept. A folder that cannot be written opens
// read-only, saying why.
#pragma once

#include <string>

namespace kvpanel {

// Reads the machine folder `dir` and installs its machine; false with the
// message when it cannot be read.
bool openMachineFolder(const std::string& dir, std::string* error);

}  // namespace kvpanel

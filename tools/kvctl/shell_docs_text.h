// The parts of kvctl(1) that the command table does not hold: the
// environment, the files, the JSON output and the examples.
#pragma once

#include <string>

namespace kvctl {

// The sections after EXIT STATUS, in man(7) form.
std::string manPageSections();

}  // namespace kvctl

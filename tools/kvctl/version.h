// kvctl's version: the release's (include/kvhal_version.h), which the DLL's
// version resource carries too.
#pragma once

#include "kvhal_version.h"

namespace kvctl {

constexpr const char* kVersion = KVHAL_VERSION_TEXT;

}  // namespace kvctl

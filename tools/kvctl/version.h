// kvctl's version: the release's (include/kvhal_version.h), which the DLL's
// version resource carries too.
#pragma once

#include "kvhal_version.h"

namespace kvctl {

constexpr const char* kVersion = KVHAL_VERSION_TEXT;
// The date of this version, which the manual page carries.
constexpr const char* kVersionDate = "2026-12-31";

}  // namespace kvctl

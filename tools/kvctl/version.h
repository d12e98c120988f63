// kvctl's version: the product version of the library it ships with (the
// DLL's version resource carries the same).
#pragma once

namespace kvctl {

constexpr const char* kVersion = "2.00.1";
// The date of this version, which the manual page carries.
constexpr const char* kVersionDate = "2026-12-31";

}  // namespace kvctl

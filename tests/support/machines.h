// The machines the reliability runs, the budget and the fuzzers start from,
// and a new object on one as a client makes it.
#pragma once

#include "com/display_hal.h"
#include "emu/machine.h"

namespace support {

enum class MachineKind { Windows98, Windows95, FailSafe };

// The named machine of each kind (emu/presets.h).
emu::MachineBuilder machineBuilder(MachineKind kind);

// Installs a machine equal to a newly built machineBuilder(kind), copied
// from one built the first time the kind is asked for in this process. Each
// run of a fuzzer starts here: a copy costs a fraction of a build.
emu::Machine& installFreshMachine(MachineKind kind);

// The multi-monitor shim is process state that outlives a machine: every run
// starts it afresh, so each machine's USER32 is the one looked up.
void resetProcessState();

// A new DisplayHal made the way a client makes one: the module's class
// object, then CreateInstance. Null when either step fails.
DisplayHal* createObject();

}  // namespace support

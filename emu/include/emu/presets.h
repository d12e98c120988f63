// The named machines that tests, tools and kvctl's machine folders start
// from: the default machine and its variants, each built in one place. They
// are builders, so a test says only what differs:
//   emu::failSafeMachine().version(emu::WindowsVersion::windows95()).install();
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emu/builder.h"
#include "emu/default_machine.h"

namespace emu {

// Windows 98 SE in a normal boot, the two displays of defaultDisplays() with
// their reference drivers (each driver's mode table lists its device's
// modes). The registry holds a non-monitor device node and a monitor
// ("Reference Monitor 17", "MaxResolution" "1280,1024", four mode subkeys),
// the display settings "75" / "1024,768" / "16", and for both driver nodes
// the class key with "DriverDesc", "Default" with "RefreshRate", and a mode
// key per listed depth and size whose default value lists its rates
// ("60,75,85"). The four driver files carry 8-bit version resources. Reach a
// driver with
//   std::static_pointer_cast<emu::ReferenceDriver>(machine().primaryDisplay()->driver)
MachineBuilder defaultMachine();

// Windows 95 on the default machine: its primary display only, as
// MachineBuilder::asWindows95() describes the system.
MachineBuilder windows95Machine();

// The default machine in fail-safe boot after a normal boot that opened the
// primary display: the product key holds "LastDisplayNode" (the primary's
// node) and "LastRefreshRate" ("75") as Open writes them, zero-filled texts
// of 255 and 32 bytes.
MachineBuilder failSafeMachine();

// The default machine with drivers that answer neither escape 8889 nor 8888.
MachineBuilder noDriverMachine();

// The presets by the names machine folders record: "default", "win95",
// "failsafe", "nodriver".
const std::vector<std::string>& machinePresetNames();
// The preset of that name; nullopt for any other name.
std::optional<MachineBuilder> machinePreset(const std::string& name);

}  // namespace emu

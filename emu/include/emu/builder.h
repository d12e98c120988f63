// Building machines. MachineBuilder() is the empty Windows 98 machine; each
// call says what differs, and the steps run in order on the built machine.
// The named machines (the default machine and its variants) are builders
// too, in emu/presets.h, so a test can refine them:
//   emu::defaultMachine().bootMode(emu::BootMode::FailSafe).install();
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emu/displays.h"
#include "emu/files.h"
#include "emu/registry_layout.h"
#include "emu/system.h"

namespace emu {

class Machine;

class MachineBuilder {
 public:
  // One primary display "\\.\Display1" without a driver, listing
  // standardModes(), 1024x768x16 at 60 Hz; the registry holds the predefined
  // roots only; the system directory is empty.
  MachineBuilder();

  MachineBuilder& version(const WindowsVersion& version);
  MachineBuilder& bootMode(BootMode mode);
  // Windows 95 as the library meets it: version 4.0.950, no multi-monitor
  // functions, no ChangeDisplaySettingsExA, no virtual-screen metrics.
  MachineBuilder& asWindows95();
  MachineBuilder& getVersionFails();
  MachineBuilder& withoutUser32();
  MachineBuilder& withoutUser32Function(const std::string& name);
  MachineBuilder& withoutMultiMonitorFunctions();
  MachineBuilder& systemMetric(int index, int value);
  MachineBuilder& moduleFileName(const std::string& path);
  MachineBuilder& systemDirectory(const std::string& path);
  // Replaces the default display list with none; then add displays.
  MachineBuilder& noDisplays();
  // Adds a display (after clearing the default one on the first call).
  MachineBuilder& display(DisplayDevice device);
  MachineBuilder& systemFile(SystemFile file);
  MachineBuilder& monitor(const MonitorSpec& monitor);
  // Any other set-up, run on the built machine in order.
  MachineBuilder& with(std::function<void(Machine&)> step);

  std::unique_ptr<Machine> build() const;
  Machine& install() const;  // installMachine(build())

 private:
  std::vector<std::function<void(Machine&)>> steps_;
  std::vector<DisplayDevice> displays_;
  bool displaysReplaced_ = false;
};

}  // namespace emu

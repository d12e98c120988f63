// MachineBuilder. The named machines built with it are in presets.cpp.
#include "machine_impl.h"

namespace emu {

namespace {

DisplayDevice plainPrimaryDisplay() {
  DisplayDevice device;
  device.modes = standardModes();
  device.current = DisplayMode{1024, 768, 16, 60};
  return device;
}

}  // namespace

MachineBuilder::MachineBuilder() { displays_.push_back(plainPrimaryDisplay()); }

MachineBuilder& MachineBuilder::version(const WindowsVersion& v) {
  return with([v](Machine& m) { m.setVersion(v); });
}

MachineBuilder& MachineBuilder::bootMode(BootMode mode) {
  return with([mode](Machine& m) { m.setBootMode(mode); });
}

MachineBuilder& MachineBuilder::asWindows95() {
  version(WindowsVersion::windows95()).withoutMultiMonitorFunctions();
  withoutUser32Function("ChangeDisplaySettingsExA");
  return with([](Machine& m) { m.setVirtualScreenMetrics(false); });
}

MachineBuilder& MachineBuilder::getVersionFails() {
  return with([](Machine& m) { m.setGetVersionFails(true); });
}

MachineBuilder& MachineBuilder::withoutUser32() {
  return with([](Machine& m) { m.setUser32Loaded(false); });
}

MachineBuilder& MachineBuilder::withoutUser32Function(const std::string& name) {
  return with([name](Machine& m) { m.removeUser32Function(name); });
}

MachineBuilder& MachineBuilder::withoutMultiMonitorFunctions() {
  for (const auto& name : multiMonitorFunctionNames()) withoutUser32Function(name);
  return *this;
}

MachineBuilder& MachineBuilder::systemMetric(int index, int value) {
  return with([index, value](Machine& m) { m.overrideSystemMetric(index, value); });
}

MachineBuilder& MachineBuilder::moduleFileName(const std::string& path) {
  return with([path](Machine& m) { m.setModuleFileName(path); });
}

MachineBuilder& MachineBuilder::systemDirectory(const std::string& path) {
  return with([path](Machine& m) { m.setSystemDirectory(path); });
}

MachineBuilder& MachineBuilder::noDisplays() {
  displays_.clear();
  displaysReplaced_ = true;
  return *this;
}

MachineBuilder& MachineBuilder::display(DisplayDevice device) {
  if (!displaysReplaced_) noDisplays();
  displays_.push_back(std::move(device));
  return *this;
}

MachineBuilder& MachineBuilder::systemFile(SystemFile file) {
  return with([file](Machine& m) { m.addSystemFile(file); });
}

MachineBuilder& MachineBuilder::monitor(const MonitorSpec& spec) {
  return with([spec](Machine& m) { addMonitor(m.registry(), spec); });
}

MachineBuilder& MachineBuilder::with(std::function<void(Machine&)> step) {
  steps_.push_back(std::move(step));
  return *this;
}

std::unique_ptr<Machine> MachineBuilder::build() const {
  auto built = std::make_unique<Machine>();
  for (const auto& device : displays_) built->addDisplay(device);
  for (const auto& step : steps_) step(*built);
  return built;
}

Machine& MachineBuilder::install() const { return installMachine(build()); }

}  // namespace emu

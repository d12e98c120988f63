// Machine::copy and the fresh machines the fuzzers start every input from:
// a copy equals its original in everything a program or a test can see, and
// shares nothing with it, drivers included; a session on one fresh machine
// leaves nothing behind for the next.
#include <gtest/gtest.h>

#include <sstream>

#include "emu/machine.h"
#include "support/machines.h"
#include "support/methods.h"

namespace {

using support::MachineKind;

// Turns machines and client sessions into text and compares the texts. describe records a
// machine's state, sessionOutcome records what a client gets from the library, and
// changeEverything disturbs the installed machine so that leftovers or shared data would show as a
// difference. The copy tests watch an original while its copy is changed; the fresh-machine tests
// reset the process state, install a machine and compare it with a reference, in that order. Calls
// act on the one installed machine, so a machine has to be installed before a session runs on it.
// The main tests repeat their checks for each kind listed here.
const MachineKind kKinds[] = {MachineKind::Windows98, MachineKind::Windows95, MachineKind::FailSafe};

// Gives, for example, 800x600x16@60 for width, height, colour depth and refresh rate.
std::string modeText(const emu::DisplayMode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bitsPerPixel) + "@" +
         std::to_string(m.refresh);
}

void describeDriver(std::ostream& out, const emu::DisplayDriver* driver) {
  // The cast gives null both for a missing driver and for one of another type; the branch below
  // tells the two apart by the original pointer.
  auto* reference = dynamic_cast<const emu::ReferenceDriver*>(driver);
  if (!reference) {
    out << (driver ? " other driver" : " no driver") << "\n";
    return;
  }
  const emu::ReferenceDriver& d = *reference;
  // Not every member is written out in full. The log and the mode table appear only as counts and
  // the last viewport request only as present or absent, so a change that keeps those the same
  // goes unseen. The gamma table is hashed, so a change to a single byte shows.
  out << " escape " << d.escapeNumber << " id " << d.interfaceId << " commands " << d.commandCount << " mode "
      << modeText(d.currentMode) << " refresh " << int(d.refreshInEffect) << " viewport " << d.viewportWidth << "x"
      << d.viewportHeight << " origin " << d.originFirst << "," << d.originSecond << " adjust "
      << d.adjustA.first << "," << d.adjustA.second << "/" << d.adjustB.first << "," << d.adjustB.second
      << " facts " << d.facts.text1 << "|" << d.facts.registryNode << " log " << d.log.size() << " tables "
      << d.modeTable.records.size() << " last viewport mode " << d.lastViewportModeRequest.has_value()
      << " gamma " << std::hash<std::string>()(std::string(d.gammaTable.begin(), d.gammaTable.end())) << "\n";
}

// Everything of the machine that programs and tests can see.
std::string describe(emu::Machine& m) {
  std::ostringstream out;
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG,
                    HKEY_DYN_DATA})
    out << m.registry().dump(root);
  // Displays are written in list order, so a changed order counts as a difference too.
  for (emu::DisplayDevice& d : m.displays()) {
    out << d.name << " " << d.deviceString << " " << d.stateFlags << " " << d.deviceId << " " << d.deviceKey << " "
        << modeText(d.current) << " " << modeText(d.registryMode) << " at " << d.left << "," << d.top << " modes";
    for (const emu::DisplayMode& mode : d.modes) out << " " << modeText(mode);
    out << "\n";
    describeDriver(out, d.driver.get());
  }
  const emu::WindowsVersion& v = m.version();
  out << "boot " << int(m.bootMode()) << " version " << v.major << "." << v.minor << "." << v.build << " "
      << v.platform << " " << v.csdVersion << "\n";
  out << "user32 " << (m.user32Module() != nullptr) << " " << m.hasUser32Function("MonitorFromWindow") << " "
      << m.hasUser32Function("ChangeDisplaySettingsExA") << " " << m.moduleFileName() << "\n";
  out << "files in " << m.systemDirectory();
  for (const char* name : {"REFDRV.DRV", "REFDRV.VXD", "REFDRV2.DRV", "REFDRV2.VXD"}) {
    // A missing file gives null and is written as none. The version data is hashed as well as
    // measured, so altered bytes of equal length still show.
    emu::SystemFile* f = m.systemFile(name);
    out << " " << name << ":"
        << (f ? std::to_string(f->sizeLow) + "/" + std::to_string(f->versionData.size()) + "/" +
                    std::to_string(std::hash<std::string>()(std::string(f->versionData.begin(), f->versionData.end())))
              : "none");
  }
  // Only the sizes of these lists enter the text, not their entries.
  out << "\nhandles " << m.openHandles().total() << " trace " << m.trace().size() << " escapes "
      << m.escapes().size() << " mode changes " << m.modeChanges().size() << "\n";
  return out.str();
}

// A session that changes what it can: mode, refresh rate, viewport, monitor
// adjustment and gamma through the library; then the registry, the boot
// mode, a display, its driver, a file and a fault by hand.
void changeEverything() {
  DisplayHal* hal = support::createObject();
  // ASSERT macros return from the function on failure, which works only because this function
  // returns void.
  ASSERT_NE(hal, nullptr);
  support::Arguments a;
  a.openName = emu::DefaultMachine::kPrimaryName;
  BYTE ramp[KVHAL_GAMMA_ENTRIES];
  // Falls by one per entry from 255, a reversed ramp. All three colour channels point to this one
  // array, which must stay alive until the calls below are done.
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) ramp[i] = BYTE(255 - i);
  a.gamma[0] = a.gamma[1] = a.gamma[2] = ramp;
  // Open has to come first and Close last. Results are not checked here; the changes made by hand
  // below alter the machine whatever these calls achieve.
  for (const char* name : {"Open", "SetMode", "SetRefreshRate", "SetViewportSize", "SetViewportOrigin",
                           "SetMonitorAdjustA", "SetGammaRamp", "Close"})
    support::call(hal, support::method(name), a);
  hal->asDevices()->Release();
  emu::Machine& m = emu::machine();
  m.registry().setText(HKEY_LOCAL_MACHINE, emu::kProductKey, "LastRefreshRate", "99");
  m.registry().deleteKey(HKEY_LOCAL_MACHINE, emu::kDisplaySettingsKey);
  // Switches to the other mode instead of setting a fixed one, so the value changes for fail-safe
  // machines as well as for normally booted ones.
  m.setBootMode(emu::BootMode::Normal == m.bootMode() ? emu::BootMode::FailSafe : emu::BootMode::Normal);
  // Needs at least one mode in the first display's list, since pop_back on an empty vector is
  // undefined.
  m.displays().front().modes.pop_back();
  if (emu::SystemFile* f = m.systemFile("REFDRV.DRV")) f->versionData.clear();
  // This pointer shares the driver with the installed machine, so the edits below reach it
  // directly. If a copy had taken over the original's driver pointer, they would show in the
  // original too.
  auto driver = std::dynamic_pointer_cast<emu::ReferenceDriver>(m.displays().front().driver);
  ASSERT_NE(driver, nullptr);
  driver->facts.text1 += "+";
  ++driver->gammaTable[4];
  driver->answerWithStatus(10, 0);
  m.removeUser32Function("MonitorFromWindow");
  // The fault makes the next call fail, so the null result pointer is never needed. The expected
  // code also confirms that the fault is active.
  m.failEveryCall("RegOpenKeyA");
  m.setRecording(true);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software", nullptr), ERROR_FILE_NOT_FOUND);
}

// What a client session sees: every method's result and output bytes (Open
// first, Close last), then the registry it leaves.
std::string sessionOutcome() {
  DisplayHal* hal = support::createObject();
  std::ostringstream out;
  support::Arguments a;
  a.rate = 85;
  // EnumDevices runs even before Open. The loop below skips it, Open and Close, which are placed
  // by hand, so none of the three runs twice.
  std::vector<const support::Method*> order = {&support::method("EnumDevices"), &support::method("Open")};
  for (const support::Method& m : support::methods())
    if (m.name != std::string("EnumDevices") && m.name != std::string("Open") && m.name != std::string("Close"))
      order.push_back(&m);
  order.push_back(&support::method("Close"));
  for (const support::Method* method : order) {
    const support::Method& m = *method;
    // The loop counter is itself an argument of the call: GetInfo runs with the numbers 0 to 19,
    // every other method once with 0. Each method starts again from 0, so no number carries over.
    for (a.infoNumber = 0; a.infoNumber < (std::string(m.name) == "GetInfo" ? 20 : 1); ++a.infoNumber) {
      support::Called called = support::call(hal, m, a);
      out << m.name << "=" << called.result;
      // Dumps each output at its full declared size, so bytes that a method left untouched are
      // compared as well.
      for (size_t i = 0; i < m.outputs.size(); ++i)
        out << " " << emu::hexDump(emu::bytesOf(called.outputs.at<uint8_t>(i), m.outputs[i].size));
      out << "\n";
    }
  }
  // Released before the registry is dumped, so that anything written up to the release is part of
  // the outcome.
  hal->asDevices()->Release();
  out << emu::machine().registry().dump(HKEY_LOCAL_MACHINE);
  return out.str();
}

TEST(EmuMachineCopyTest, ACopyEqualsItsOriginalAndSharesNothingWithIt) {
  for (MachineKind kind : kKinds) {
    std::unique_ptr<emu::Machine> original = support::machineBuilder(kind).build();
    // Taken before copying, so the text also shows whether copy itself altered the original.
    const std::string before = describe(*original);
    std::unique_ptr<emu::Machine> copy = original->copy();
    ASSERT_NE(copy, nullptr);
    // The installed machine takes over ownership and copy is empty afterwards; from here on
    // emu::machine() is the copy.
    emu::installMachine(std::move(copy));
    EXPECT_EQ(describe(emu::machine()), before);

    changeEverything();
    // Without this check, a changeEverything that changed nothing would let the next comparison
    // pass without proving anything.
    EXPECT_NE(describe(emu::machine()), before);
    EXPECT_EQ(describe(*original), before) << "the copy's session reached its original";
  }
}

TEST(EmuMachineCopyTest, DriversSharedBetweenDisplaysStayShared) {
  std::unique_ptr<emu::Machine> original = emu::defaultMachine().build();
  // Both displays now point to one driver object. The copy must keep that link between its own
  // displays, yet use a driver separate from the original's.
  original->displays()[1].driver = original->displays()[0].driver;
  std::unique_ptr<emu::Machine> copy = original->copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->displays()[0].driver, copy->displays()[1].driver);
  EXPECT_NE(copy->displays()[0].driver, original->displays()[0].driver);
}

TEST(EmuMachineCopyTest, AMachineWithAnOpenHandleOrAnUncopyableDriverIsNotCopied) {
  emu::defaultMachine().install();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet", &key), ERROR_SUCCESS);
  // A refused copy is reported as null. The same machine can be copied once the key is closed, so
  // the open handle alone was the reason.
  EXPECT_EQ(emu::machine().copy(), nullptr);
  RegCloseKey(key);
  EXPECT_NE(emu::machine().copy(), nullptr);

  // Implements nothing but escape and so offers no way of its own to be copied. No handle is open
  // at this point, which leaves this driver as the reason for the refusal.
  struct Plain : emu::DisplayDriver {
    int escape(int, int, const void*, int, void*) override { return 0; }
  };
  emu::machine().displays()[0].driver = std::make_shared<Plain>();
  EXPECT_EQ(emu::machine().copy(), nullptr);
}

TEST(FreshMachineTest, EachIsAsNewlyBuiltWhateverTheSessionBeforeItDid) {
  for (MachineKind kind : kKinds) {
    // The reference comes from a machine that is built but never installed, so no session can have
    // touched it. The temporary lives until the end of this statement, long enough for describe.
    const std::string built = describe(*support::machineBuilder(kind).build());
    support::resetProcessState();
    support::installFreshMachine(kind);
    EXPECT_EQ(describe(emu::machine()), built);
    changeEverything();
    // Clears the process state before the new machine goes in, the same order as in the first
    // installation, so both comparisons start alike.
    support::resetProcessState();
    support::installFreshMachine(kind);
    EXPECT_EQ(describe(emu::machine()), built);
  }
}

TEST(FreshMachineTest, ASessionSeesTheSameWhicheverSessionsRanBefore) {
  for (MachineKind kind : kKinds) {
    support::resetProcessState();
    support::installFreshMachine(kind);
    const std::string alone = sessionOutcome();
    // The second round also follows a complete recorded session, not just changeEverything, so
    // traces left by either would make the outcome differ.
    for (int i = 0; i < 2; ++i) {
      support::resetProcessState();
      support::installFreshMachine(kind);
      changeEverything();
      support::resetProcessState();
      support::installFreshMachine(kind);
      EXPECT_EQ(sessionOutcome(), alone);
    }
  }
}

}  // namespace

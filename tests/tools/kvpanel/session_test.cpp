// The session: which device the panel opens, what state the pages are told,
// and what opening the panel costs.
#include "panel_fixture.h"

namespace kvpanel_test {
namespace {

using kvpanel::DriverState;

// Counts the driver escapes in the machine's trace that went to one device with exactly four bytes
// of input. The trace keeps growing, so a test that wants only the probes of one step clears it
// first.
int probesTo(const std::string& device) {
  int count = 0;
  for (const emu::EscapeCall& call : emu::machine().escapes())
    if (call.device == device && call.inSize == 4) ++count;
  return count;
}

TEST_F(PanelTest, OpensThePrimaryDisplayOfTheListedDevices) {
  ASSERT_EQ(2, session->deviceCount());
  EXPECT_STREQ(DefaultMachine::kPrimaryName, session->device(0).Name);
  EXPECT_STREQ(DefaultMachine::kSecondaryName, session->device(1).Name);
  EXPECT_EQ(ESC_KIND_8889, session->device(0).EscapeKind);
  EXPECT_EQ(ESC_KIND_8888, session->device(1).EscapeKind);
  EXPECT_EQ(0, session->chosenDevice());
  EXPECT_STREQ(DefaultMachine::kPrimaryName, session->deviceName());
  EXPECT_EQ(HAL_OK, session->openResult());
  EXPECT_EQ(kvpanel::kDriverAnswering, session->driverState());
  // An answering driver has empty text, so a page has no banner to show.
  EXPECT_STREQ("", kvpanel::driverStateText(session->driverState()));
}

// EnumDevices probes each device once; the panel then opens the primary once.
TEST_F(PanelTest, ListsTheDevicesOnceAndOpensTheChosenOneOnce) {
  EXPECT_EQ(3, emu::machine().callCount("EnumDisplayDevicesA")) << calls();  // two devices and the end
  // One probe comes from the listing and one from opening the device as the chosen one.
  EXPECT_EQ(2, probesTo(DefaultMachine::kPrimaryName)) << calls();
  EXPECT_EQ(2, probesTo(DefaultMachine::kSecondaryName)) << calls();  // 8889 refused, then 8888
  // Opening the first device at start is not counted as a change; the counter moves only with
  // later ones.
  EXPECT_EQ(0u, session->changeCount());
}

TEST_F(PanelTest, ChoosingAnotherDeviceOpensItAndCountsAsAChange) {
  // Drops what start-up recorded. Otherwise the counts below would include its three enumeration
  // calls and its two probes of the secondary.
  emu::machine().clearTrace();
  ASSERT_TRUE(session->chooseDevice(1));
  EXPECT_EQ(1, session->chosenDevice());
  EXPECT_EQ(HAL_OK, session->openResult());
  EXPECT_EQ(kvpanel::kDriverAnswering, session->driverState());
  EXPECT_EQ(1u, session->changeCount());
  EXPECT_EQ(0, emu::machine().callCount("EnumDisplayDevicesA"));
  // Opening the secondary takes two probes again, as the listing did, although its escape kind is
  // already in the device list.
  EXPECT_EQ(2, probesTo(DefaultMachine::kSecondaryName));
  // The device that is already open, an index just past the end (2 of 2 devices) and a negative
  // index are all refused, and the change count stays at 1.
  EXPECT_FALSE(session->chooseDevice(1));
  EXPECT_FALSE(session->chooseDevice(2));
  EXPECT_FALSE(session->chooseDevice(-1));
  EXPECT_EQ(1u, session->changeCount());
}

// One machine and what the session must report on it. The state and the open result are checked
// separately because several states share HAL_FAIL.
struct StateCase {
  const char* label;
  // A function rather than a finished builder: the loop calls it just before starting the session,
  // so no machine is built before its turn.
  std::function<emu::MachineBuilder()> machine;
  DriverState state;
  HalResult openResult;
  // Only the beginning of the text is compared, so the wording after it can change without
  // touching the case.
  const char* bannerStart;
};

TEST_F(PanelTest, TellsEachDriverStateInWords) {
  const StateCase cases[] = {
      {"no driver answers", [] { return emu::MachineBuilder(); }, kvpanel::kDriverNotAnswering, HAL_FAIL,
       "The display driver does not answer KVHAL."},
      {"fail-safe boot with a recorded node", emu::failSafeMachine, kvpanel::kFailSafe, HAL_SAFE_MODE,
       "Windows is running in fail-safe mode. Settings are read from the registry"},
      {"fail-safe boot without one",
       [] { return emu::defaultMachine().bootMode(emu::BootMode::FailSafe); },
       kvpanel::kFailSafeUnrecorded, HAL_FAIL, "Windows is running in fail-safe mode, and no driver was recorded"},
      {"no display device", [] { return emu::MachineBuilder().noDisplays(); }, kvpanel::kNoDevice, HAL_FAIL,
       "Windows lists no display device."},
      {"Windows 95 with a driver",
       [] {
         emu::DisplayDevice display;
         display.modes = emu::standardModes();
         display.current = {800, 600, 16, 60};
         display.driver = std::make_shared<ReferenceDriver>();
         return emu::MachineBuilder().asWindows95().display(display);
       },
       kvpanel::kDriverAnswering, HAL_OK, ""},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Replaces the fixture's machine and session, so the checks below read the session of this
    // case.
    start(c.machine());
    EXPECT_EQ(c.state, session->driverState());
    EXPECT_EQ(c.openResult, session->openResult());
    std::string banner = kvpanel::driverStateText(session->driverState());
    // The position is 0 only when the banner begins with the expected words; the same words
    // further in would fail.
    EXPECT_EQ(0u, banner.find(c.bannerStart)) << banner;
  }
}

TEST_F(PanelTest, OnWindows95TheOneDeviceIsCalledDisplay) {
  emu::DisplayDevice display;
  display.modes = emu::standardModes();
  display.current = {800, 600, 16, 60};
  // The display has no driver set, so the device is still listed and named while the state says
  // that nothing answers.
  start(emu::MachineBuilder().asWindows95().display(display));
  ASSERT_EQ(1, session->deviceCount());
  EXPECT_STREQ("Display", session->deviceName());
  EXPECT_EQ(kvpanel::kDriverNotAnswering, session->driverState());
}

// An object that answers no interface: the session refuses it and releases it.
struct BareObject : IUnknown {
  // Starts at one for the reference handed to the session, so a count of zero shows that it was
  // given back.
  LONG references = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Only counts and never deletes, because the object lives on the test's stack.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST_F(PanelTest, RefusesAnObjectWithoutTheInterfacesAndReleasesIt) {
  BareObject bare;
  // A session of its own, so the refused start leaves the fixture's session alone.
  kvpanel::Session other{};
  EXPECT_FALSE(other.start(&bare));
  EXPECT_EQ(0, bare.references);
  // Called after a start that failed, so finish must cope with a session that holds no object.
  other.finish();
}

}  // namespace
}  // namespace kvpanel_test

// A machine that records nothing: every call answers as on a recording
// machine, faults fire, handles are counted; the trace, the call counts and
// the escapes stay empty until recording is on again.
#include <gtest/gtest.h>

#include "emu/machine.h"

namespace {

using emu::machine;

TEST(EmuRecordingTest, CallsAnswerTheSameWithoutBeingRecorded) {
  emu::defaultMachine().install();
  machine().setRecording(false);
  machine().failCall("RegQueryValueExA", 2);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\Display\\0000", &key),
            ERROR_SUCCESS);
  EXPECT_EQ(machine().openHandles().total(), 1);
  char text[64] = {};
  DWORD size = sizeof text;
  EXPECT_EQ(RegQueryValueExA(key, "DriverDesc", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "Reference Display Adapter");
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExA(key, "DriverDesc", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_FILE_NOT_FOUND);
  HDC dc = CreateDCA(nullptr, emu::DefaultMachine::kPrimaryName, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  char probe[20] = {1};  // the driver answers the probe with its 20-byte reply
  EXPECT_EQ(ExtEscape(dc, 8889, 4, probe, 4, probe), 1);
  DeleteDC(dc);
  RegCloseKey(key);
  EXPECT_EQ(machine().openHandles().total(), 0) << machine().describeOpenHandles();
  EXPECT_TRUE(machine().trace().empty());
  EXPECT_TRUE(machine().escapes().empty());
  EXPECT_EQ(machine().callCount("RegQueryValueExA"), 0);

  machine().setRecording(true);
  EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 0);
  EXPECT_EQ(machine().actionsText(), "GetSystemMetrics(67)=0");
  EXPECT_EQ(machine().callCount("GetSystemMetrics"), 1);
}

// Without a trace the handle keeps no path of its own: the accounting names
// the key by its stored names, and a deleted key from where it was cut off.
TEST(EmuRecordingTest, OpenKeysAreNamedByTheirStoredNamesWithoutBeingRecorded) {
  emu::defaultMachine().install();
  machine().setRecording(false);
  HKEY display = nullptr, settings = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "system\\currentcontrolset\\SERVICES\\class\\display\\0000", &display),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Test\\Settings", &settings), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\test"), ERROR_SUCCESS);
  EXPECT_EQ(machine().describeOpenHandles(),
            "RegistryKey HKLM\\System\\CurrentControlSet\\Services\\Class\\Display\\0000\n"
            "RegistryKey (deleted)\\Test\\Settings\n");
  RegCloseKey(settings);
  RegCloseKey(display);
  EXPECT_EQ(machine().describeOpenHandles(), "no open handles");
}

}  // namespace

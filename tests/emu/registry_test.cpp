// The emulated registry: Windows 9x semantics the library depends on.
#include <string.h>

#include <gtest/gtest.h>

#include "emu/machine.h"

namespace {

using emu::machine;

// Works on the emulated registry from two sides: through the Win32 calls, as a client would, and
// through reg(), which reaches the same machine's registry directly. What one side writes is
// checked from the other, so a test can tell a stored value from what a call reports about it.
// SetUp resets the machine before each test; the tests rely on that for absent keys and for handle
// counts that start at zero. Keys opened through the Win32 calls are closed again within the test,
// and several tests end by checking that no handle is left.
class EmuRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { emu::resetMachine(); }
  // Looks up the machine on each call and keeps no reference, so it follows a reset.
  emu::Registry& reg() { return machine().registry(); }
};

TEST_F(EmuRegistryTest, OpenNeverCreatesAndCreateMakesThePath) {
  // Starts as a non-null value so that the check below proves the failed open cleared it.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\A\\B", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\A\\B", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The failed opens must not leave even the first part of the path behind.
  EXPECT_FALSE(reg().keyExists(HKEY_LOCAL_MACHINE, "Software"));

  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\A\\B", &key), ERROR_SUCCESS);
  EXPECT_TRUE(reg().keyExists(HKEY_LOCAL_MACHINE, "software\\a\\b"));
  EXPECT_EQ(machine().openHandles().registryKeys, 1);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Creating a key that exists opens it, here under another spelling, and the disposition tells
  // the two outcomes apart.
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\a\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Names keep the spelling they were created with.
  EXPECT_EQ(reg().subkeys(HKEY_LOCAL_MACHINE, "Software"), std::vector<std::string>{"A"});
  EXPECT_EQ(machine().openHandles().total(), 0) << machine().describeOpenHandles();
}

TEST_F(EmuRegistryTest, ValuesKeepTheirExactBytesAndLength) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\X", &key), ERROR_SUCCESS);
  // The other 14 bytes are zero by initialization, so the value is "75" padded to 16 bytes.
  const BYTE sixteen[16] = {'7', '5'};
  EXPECT_EQ(RegSetValueExA(key, "RefreshRate", 0, REG_SZ, sixteen, 16), ERROR_SUCCESS);
  // Length 3 leaves the literal's terminator out, so the stored text has none.
  EXPECT_EQ(RegSetValueExA(key, "Short", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);

  auto stored = reg().value(HKEY_LOCAL_MACHINE, "Software\\X", "refreshrate");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored->data, std::vector<uint8_t>(sixteen, sixteen + 16));
  EXPECT_EQ(reg().value(HKEY_LOCAL_MACHINE, "Software\\X", "Short")->data.size(), 3u);

  BYTE buffer[32];
  // The fill makes a byte written past the three asked for visible: an added terminator would turn
  // buffer[3] into 0.
  memset(buffer, 0xAA, sizeof buffer);
  DWORD size = 3, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(buffer[3], 0xAA) << "no terminator is added";

  // One byte short of the stored 16. The call fails but reports the size needed, so a caller can
  // retry with a larger buffer.
  size = 15;
  EXPECT_EQ(RegQueryValueExA(key, "RefreshRate", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 16u);
  // With a null data pointer the call just reports the size and succeeds, even though the size
  // passed in is 0.
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "RefreshRate", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);

  // The unnamed default value: a null name and "" are the same value.
  EXPECT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("60,75"), 6), ERROR_SUCCESS);
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "60,75");

  // Deleting ignores case too. The second attempt, with the original spelling, shows that the
  // value is gone.
  EXPECT_EQ(RegDeleteValueA(key, "SHORT"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "Short"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(EmuRegistryTest, DeleteKeyRemovesSubkeysAndOpenHandlesSurvive) {
  reg().setText(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", "", "C:\\x.dll");
  HKEY inner;
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", &inner), ERROR_SUCCESS);
  // Windows 9x removes the whole subtree here, where Windows NT refuses a key that has subkeys.
  // The parent CLSID must stay.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "clsid\\{x}"), ERROR_SUCCESS);
  EXPECT_FALSE(reg().keyExists(HKEY_CLASSES_ROOT, "CLSID\\{X}"));
  EXPECT_TRUE(reg().keyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}"), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  // The handle was opened before the delete and still reaches the unnamed value, so a deleted key
  // has to live on until its last handle is closed.
  EXPECT_EQ(RegQueryValueExA(inner, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(inner), ERROR_SUCCESS);
  // A second close of the same handle is refused. Closing a predefined root succeeds and does not
  // change the handle count.
  EXPECT_EQ(RegCloseKey(inner), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(machine().openHandles().total(), 0);
}

TEST_F(EmuRegistryTest, EnumerationInCreationOrderWithShortBuffers) {
  // The names are out of alphabetical order in either direction, so the order seen can only be
  // that of creation.
  for (const char* name : {"Zeta", "alpha", "Mid"}) reg().createKey(HKEY_DYN_DATA, std::string("Config Manager\\Enum\\") + name);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, "Config Manager\\Enum", 0, KEY_READ, &key), ERROR_SUCCESS);
  char name[256];
  std::vector<std::string> seen;
  // The index also advances on the call that fails, so it ends at 4; the calls after the loop pass
  // their own.
  DWORD index = 0;
  while (RegEnumKeyA(key, index++, name, sizeof name) == ERROR_SUCCESS) seen.push_back(name);
  EXPECT_EQ(seen, (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(RegEnumKeyA(key, 3, name, sizeof name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegEnumKeyA(key, 0, name, 4), ERROR_MORE_DATA) << "\"Zeta\" needs 5 bytes";
  EXPECT_EQ(RegEnumKeyA(key, 0, name, 5), ERROR_SUCCESS);

  // RegEnumKeyExA takes the buffer size with room for the terminator and returns the length
  // without it. "alpha" therefore needs 6 going in and reports 5 coming out.
  DWORD size = 4;
  EXPECT_EQ(RegEnumKeyExA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = 6;
  EXPECT_EQ(RegEnumKeyExA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(name, "alpha");
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

// Follows the chain a reader has to walk: the entry under HKEY_DYN_DATA names the hardware key,
// that key under Enum names the driver, and the driver's class key holds the modes.
TEST_F(EmuRegistryTest, MonitorLayoutReadsBackLikeWindows9x) {
  emu::MonitorSpec monitor;
  monitor.modes = {"640,480", "1280,1024"};
  emu::addMonitor(reg(), monitor);
  EXPECT_EQ(reg().text(HKEY_DYN_DATA, "Config Manager\\Enum\\C29A3B40", "HardWareKey"),
            "MONITOR\\DEFAULT_MONITOR\\0001");
  EXPECT_EQ(reg().text(HKEY_LOCAL_MACHINE, "Enum\\MONITOR\\DEFAULT_MONITOR\\0001", "Driver"), "MONITOR\\0000");
  const std::string classKey = "System\\CurrentControlSet\\Services\\Class\\MONITOR\\0000";
  EXPECT_EQ(reg().text(HKEY_LOCAL_MACHINE, classKey, "MaxResolution"), "1280,1024");
  EXPECT_EQ(reg().subkeys(HKEY_LOCAL_MACHINE, classKey + "\\Modes"),
            (std::vector<std::string>{"640,480", "1280,1024"}));

  emu::addDriverModeKey(reg(), "Display\\0000", 16, 800, 600, std::string("60,75"));
  auto list = reg().value(HKEY_LOCAL_MACHINE, emu::driverModeKey("Display\\0000", 16, 800, 600), "");
  ASSERT_TRUE(list);
  // Five characters of "60,75" and the terminator.
  EXPECT_EQ(list->data.size(), 6u);
  EXPECT_EQ(emu::driverModeKey("Display\\0000", 16, 800, 600),
            "System\\CurrentControlSet\\Services\\Class\\Display\\0000\\Modes\\16\\800,600");
}

// Many siblings under one key: each found by any spelling, listed and
// enumerated in creation order, also after some are deleted and made again.
TEST_F(EmuRegistryTest, ManySiblingsKeepCreationOrderAndCaseInsensitiveNames) {
  const int count = 5000;
  std::vector<std::string> expected;
  for (int i = 0; i < count; ++i) {
    // 7919 and 5000 have no common factor, so the 5000 names are distinct but scrambled: i = 1
    // makes Key2919.
    std::string name = "Key" + std::to_string((i * 7919) % count);
    reg().setDword(HKEY_LOCAL_MACHINE, "Software\\Many\\" + name, "N", static_cast<DWORD>(i));
    reg().setDword(HKEY_LOCAL_MACHINE, "Software\\Many", "Value" + std::to_string(i), static_cast<DWORD>(i));
    expected.push_back(name);
  }
  // For every third i the key is deleted and made again in capitals, while the value of the same
  // number is deleted for good.
  for (int i = 0; i < count; i += 3) {
    std::string upper = "KEY" + std::to_string((i * 7919) % count);
    ASSERT_TRUE(reg().deleteKey(HKEY_LOCAL_MACHINE, "Software\\Many\\" + upper));
    reg().createKey(HKEY_LOCAL_MACHINE, "Software\\Many\\" + upper);
    EXPECT_TRUE(reg().deleteValue(HKEY_LOCAL_MACHINE, "Software\\Many", "VALUE" + std::to_string(i)));
  }
  // Deleted and made again: last, with the new spelling.
  std::vector<std::string> order, values;
  // Builds the expected lists apart from the registry. The untouched keys keep their places, and
  // the 1667 remade ones follow in the order they were made.
  for (int i = 0; i < count; ++i)
    if (i % 3) order.push_back(expected[i]), values.push_back("Value" + std::to_string(i));
  for (int i = 0; i < count; i += 3) order.push_back("KEY" + std::to_string((i * 7919) % count));
  EXPECT_EQ(reg().subkeys(HKEY_LOCAL_MACHINE, "Software\\Many"), order);
  EXPECT_EQ(reg().valueNames(HKEY_LOCAL_MACHINE, "Software\\Many"), values);
  // Index 4 is not a multiple of 3, so Key1676 still has its value. Index 3 is one, and its key
  // was made again empty.
  EXPECT_EQ(reg().value(HKEY_LOCAL_MACHINE, "software\\many\\" + expected[4], "n")->dword(), 4u);
  EXPECT_FALSE(reg().valueExists(HKEY_LOCAL_MACHINE, "Software\\Many\\" + expected[3], "N"));

  HKEY key;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\MANY", &key), ERROR_SUCCESS);
  char name[64];
  std::vector<std::string> seen;
  for (DWORD index = 0; RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS; ++index) seen.push_back(name);
  EXPECT_EQ(seen, order);
  // Out of order too.
  ASSERT_EQ(RegEnumKeyA(key, 10, name, sizeof name), ERROR_SUCCESS);
  EXPECT_EQ(name, order[10]);
  // Going back from index 10 to 2 must work as well: a position remembered from the last call may
  // speed up a walk but must not decide the answer.
  ASSERT_EQ(RegEnumKeyA(key, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_EQ(name, order[2]);
  EXPECT_EQ(RegEnumKeyA(key, static_cast<DWORD>(order.size()), name, sizeof name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(EmuRegistryTest, ValuesDeletedAndMadeAgainKeepNamesBytesAndOrder) {
  const std::string key = "Software\\X";
  for (const char* name : {"Alpha", "Beta", "Gamma"}) reg().setText(HKEY_LOCAL_MACHINE, key, name, name);
  // Leaves Gamma as the one survivor. The names added next are longer and shorter than the deleted
  // ones, so space used again must not mix up names, bytes or places. Beta returns as a new value,
  // at the end of the list.
  ASSERT_TRUE(reg().deleteValue(HKEY_LOCAL_MACHINE, key, "BETA"));
  ASSERT_TRUE(reg().deleteValue(HKEY_LOCAL_MACHINE, key, "Alpha"));
  reg().setText(HKEY_LOCAL_MACHINE, key, "A much longer name", "long");
  reg().setText(HKEY_LOCAL_MACHINE, key, "B", "short");
  reg().setText(HKEY_LOCAL_MACHINE, key, "Beta", "again");
  EXPECT_EQ(reg().valueNames(HKEY_LOCAL_MACHINE, key),
            (std::vector<std::string>{"Gamma", "A much longer name", "B", "Beta"}));
  EXPECT_EQ(reg().text(HKEY_LOCAL_MACHINE, key, "gamma"), "Gamma");
  EXPECT_EQ(reg().text(HKEY_LOCAL_MACHINE, key, "a much longer name"), "long");
  EXPECT_EQ(reg().text(HKEY_LOCAL_MACHINE, key, "b"), "short");
  EXPECT_EQ(reg().text(HKEY_LOCAL_MACHINE, key, "beta"), "again");
  EXPECT_FALSE(reg().valueExists(HKEY_LOCAL_MACHINE, key, "Alpha"));
}

TEST_F(EmuRegistryTest, CopyIsEqualAndIndependent) {
  emu::addMonitor(reg(), emu::MonitorSpec());
  reg().setValue(HKEY_LOCAL_MACHINE, "Software\\X", "Padded", REG_SZ, {'7', '5', 0, 0, 0});
  reg().setBinary(HKEY_LOCAL_MACHINE, "Software\\X\\Y", "", std::vector<uint8_t>(300, 0xab));
  for (int i = 0; i < 20; ++i) reg().setDword(HKEY_LOCAL_MACHINE, "Software\\X\\Key" + std::to_string(i), "N", i);
  emu::Registry copy(reg());
  EXPECT_EQ(copy.value(HKEY_LOCAL_MACHINE, "Software\\X\\KEY17", "n")->dword(), 17u);
  EXPECT_EQ(copy.dump(HKEY_LOCAL_MACHINE), reg().dump(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(copy.dump(HKEY_DYN_DATA), reg().dump(HKEY_DYN_DATA));
  EXPECT_EQ(copy.value(HKEY_LOCAL_MACHINE, "software\\x", "padded")->data,
            (std::vector<uint8_t>{'7', '5', 0, 0, 0}));

  // Changes the copy in three ways, a value, a deleted key and a new key, and then checks that the
  // original shows none of them.
  copy.setText(HKEY_LOCAL_MACHINE, "Software\\X", "Padded", "changed");
  copy.deleteKey(HKEY_LOCAL_MACHINE, "Software\\X\\Y");
  copy.createKey(HKEY_LOCAL_MACHINE, "Software\\Z");
  EXPECT_EQ(reg().value(HKEY_LOCAL_MACHINE, "Software\\X", "Padded")->data.size(), 5u);
  EXPECT_TRUE(reg().keyExists(HKEY_LOCAL_MACHINE, "Software\\X\\Y"));
  EXPECT_FALSE(reg().keyExists(HKEY_LOCAL_MACHINE, "Software\\Z"));

  // Assigning puts the kept registry back, also under open handles.
  emu::Registry kept(reg());
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\X", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "New", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\X\\Y"), ERROR_SUCCESS);
  // The assignment happens while key is open. The handle must then answer from the restored
  // contents, which is why "Padded" reports its 5 bytes afterwards.
  reg() = kept;
  EXPECT_FALSE(reg().valueExists(HKEY_LOCAL_MACHINE, "Software\\X", "New"));
  EXPECT_EQ(reg().dump(HKEY_LOCAL_MACHINE), kept.dump(HKEY_LOCAL_MACHINE));
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Padded", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // An empty path names the root itself, which has no subkeys after an empty registry is assigned.
  reg() = emu::Registry();
  EXPECT_EQ(reg().subkeys(HKEY_LOCAL_MACHINE, ""), std::vector<std::string>{});
}

}  // namespace

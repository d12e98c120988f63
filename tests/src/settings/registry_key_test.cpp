// RegistryKey and the settings locations: what is read, what is stored
// byte for byte, keys that are opened but never created, and the formatted
// paths and value names.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "emu/machine.h"
#include "settings/locations.h"
#include "settings/registry_key.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The tests arrange values under this key in the emulated registry and read them back through
// RegistryKey, so both sides must name the same path; the locations tests compare the same
// constant with PRODUCT_KEY.
const char* const kKey = emu::kProductKey;

// Each test gets a fresh machine that already holds kKey. TearDown counts the open handles, so a
// test that opens a key has to call CloseKey before it ends, also when its expectations hold.
class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::resetMachine();
    // OpenKey does not create keys, so without this line the tests that open kKey would fail at
    // their first step.
    registry().createKey(HKEY_LOCAL_MACHINE, kKey);
  }
  void TearDown() override {
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }
  emu::Registry& registry() { return emu::machine().registry(); }

  // Reads `name` into a buffer of `size` bytes first filled with 'X'.
  std::string read(const char* name, DWORD size, const char* defaultText, std::string* raw = nullptr) {
    // Opens and closes a key of its own, so a caller can change the registry between two reads and
    // no handle is left for TearDown to count.
    RegistryKey key(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(key.OpenKey(kKey));
    // The filler is not zero: a terminator found later must have been written by ReadText, and
    // bytes it left alone still show as 'X'.
    std::vector<CHAR> buffer(size, 'X');
    key.ReadText(name, buffer.data(), size, defaultText);
    key.CloseKey();
    // Built from the whole range and not from a C string, so the bytes behind the terminator are
    // kept for the caller.
    if (raw) *raw = std::string(buffer.begin(), buffer.end());
    // strnlen answers `size` when it meets no zero, so a smaller answer proves the terminator. The
    // same bound keeps the returned string inside the buffer if the check fails.
    EXPECT_LT(strnlen(buffer.data(), size), size) << "the text is terminated inside the buffer";
    return std::string(buffer.data(), strnlen(buffer.data(), size));
  }
};

TEST_F(RegistryKeyTest, ReadTextGivesTheStoredTextOrTheDefault) {
  registry().setText(HKEY_LOCAL_MACHINE, kKey, "RefreshRate", "75");
  registry().setText(HKEY_LOCAL_MACHINE, kKey, "", "60,72,75");
  // Eight bytes are stored but the text ends at the first zero, so the expected answer is the two
  // characters "85".
  registry().setValue(HKEY_LOCAL_MACHINE, kKey, "Padded", REG_SZ, {'8', '5', 0, 0, 0, 0, 0, 0});
  // One byte more than the 16-byte buffer of its cases. No cut-off part of the value may come
  // back, only the default.
  registry().setValue(HKEY_LOCAL_MACHINE, kKey, "Long", REG_SZ, Bytes(17, 'a'));
  registry().setValue(HKEY_LOCAL_MACHINE, kKey, "Binary", REG_BINARY, {'4', '2', 0});
  struct Case {
    const char* label;
    const char* name;
    // The size includes the terminator: "75" needs exactly 3 bytes, '7', '5' and zero, which is
    // the tightest case in the table.
    DWORD size;
    const char* defaultText;
    std::string text;
  } cases[] = {
      {"a stored text", "RefreshRate", 16, "", "75"},
      {"a text that just fits with its terminator", "RefreshRate", 3, "", "75"},
      {"the unnamed default value", nullptr, 16, "", "60,72,75"},
      {"a value padded with zeros", "Padded", 16, "", "85"},
      {"the stored type is not examined", "Binary", 16, "", "42"},
      {"a missing value, empty default", "Missing", 16, "", ""},
      {"a missing value, default \"0\"", "Missing", 16, "0", "0"},
      {"a value longer than the buffer", "Long", 16, "", ""},
      {"a value longer than the buffer, default \"0\"", "Long", 16, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(c.name, c.size, c.defaultText), c.text);
  }
}

// An unterminated value never leaves an unterminated text.
TEST_F(RegistryKeyTest, ReadTextTerminatesUnterminatedValues) {
  // The 16 bytes fit the buffer as data but leave no room for a terminator, so the default is
  // expected, as for a value that is too long.
  registry().setValue(HKEY_LOCAL_MACHINE, kKey, "Exact", REG_SZ, Bytes(16, '7'));
  // Two bytes without a zero. If ReadText relied on the stored data to end the text, the caller
  // would see "75" followed by the 'X' filler.
  registry().setValue(HKEY_LOCAL_MACHINE, kKey, "Short", REG_SZ, {'7', '5'});
  EXPECT_EQ(read("Exact", 16, "0"), "0") << "fills the buffer without a terminator: read as not fitting";
  std::string raw;
  EXPECT_EQ(read("Short", 16, "0", &raw), "75");
  // The explicit length 3 keeps the zero in the expected string; built from the literal alone it
  // would stop after "75" and not compare the terminator.
  EXPECT_EQ(raw.substr(0, 3), std::string("75\0", 3)) << "terminated at the data length, no stale byte";
}

TEST_F(RegistryKeyTest, ReadTextQueriesWithTheBufferSize) {
  registry().setText(HKEY_LOCAL_MACHINE, kKey, "RefreshRate", "75");
  read("RefreshRate", 16, "");
  // The size handed to the system is the full 16, with no byte held back for the terminator; the
  // trailing 0 is the success code.
  EXPECT_EQ(emu::machine().actions("RegQueryValueExA"),
            std::vector<std::string>{"RegQueryValueExA(HKLM\\" + std::string(kKey) + ",\"RefreshRate\",16)=0"});
}

// The caller's whole buffer is stored: text, terminator, zero fill.
TEST_F(RegistryKeyTest, WritesStoreExactlyTheGivenBytes) {
  CHAR rate[16] = {};
  // Copies only the two digits; the terminator and the 13 bytes behind it come from the zero
  // initialisation above.
  memcpy(rate, "75", 2);
  Bytes table(1028);
  // The cast wraps, so index 256 holds 0 again. The table starts with a zero byte and has more
  // inside it, so a length taken from the content instead of the argument would store too little.
  for (size_t i = 0; i < table.size(); ++i) table[i] = (uint8_t)i;
  RegistryKey key(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.OpenKey(kKey));
  key.WriteText("RefreshRate", rate, sizeof rate);
  key.WriteBinary("KVDrvLUT", table.data(), (DWORD)table.size());
  key.CloseKey();

  // Looked up in the emulated registry and not with ReadText, which would hide the type and
  // everything after the first zero.
  auto text = registry().value(HKEY_LOCAL_MACHINE, kKey, "RefreshRate");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->type, (DWORD)REG_SZ);
  EXPECT_EQ(text->data, (Bytes{'7', '5', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  auto binary = registry().value(HKEY_LOCAL_MACHINE, kKey, "KVDrvLUT");
  ASSERT_TRUE(binary.has_value());
  EXPECT_EQ(binary->type, (DWORD)REG_BINARY);
  EXPECT_EQ(binary->data, table);
}

TEST_F(RegistryKeyTest, DeleteValueAnswersWhetherItDeleted) {
  registry().setText(HKEY_LOCAL_MACHINE, kKey, "KVDrv800x600", "75");
  RegistryKey key(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.OpenKey(kKey));
  EXPECT_TRUE(key.DeleteValue("KVDrv800x600"));
  // The value is gone after the first call, so the same name now answers false.
  EXPECT_FALSE(key.DeleteValue("KVDrv800x600"));
  key.CloseKey();
  EXPECT_FALSE(registry().valueExists(HKEY_LOCAL_MACHINE, kKey, "KVDrv800x600"));
}

TEST_F(RegistryKeyTest, OpenKeyNeverCreatesCreateKeyCreatesThePath) {
  // Neither "Missing" nor "Deeper" exists. The parent is checked below as well, because a create
  // would leave it behind.
  const char missing[] = "Software\\Orvanti\\Missing\\Deeper";
  RegistryKey key(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(key.OpenKey(missing));
  EXPECT_FALSE(registry().keyExists(HKEY_LOCAL_MACHINE, "Software\\Orvanti\\Missing"));
  // The 2 is ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(emu::machine().actions("RegOpenKeyA"),
            std::vector<std::string>{"RegOpenKeyA(HKLM,\"" + std::string(missing) + "\")=2"});
  // The same RegistryKey object is used after its failed OpenKey, and a single RegCreateKeyA call
  // makes both missing levels.
  ASSERT_TRUE(key.CreateKey(missing));
  key.CloseKey();
  EXPECT_TRUE(registry().keyExists(HKEY_LOCAL_MACHINE, missing));
  EXPECT_EQ(emu::machine().callCount("RegCreateKeyA"), 1);
}

// An empty path, what a formatter leaves without a driver node, would open
// the root itself: nothing is asked of the registry.
TEST_F(RegistryKeyTest, AnEmptyPathOpensNoKey) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(key.OpenKey(""));
  CHAR text[16];
  // The answer is false, yet the buffer is filled with the default, so a caller can use the text
  // without looking at the result.
  EXPECT_FALSE(readTextFromKey("", "RefreshRate", text, sizeof text, "0"));
  EXPECT_STREQ(text, "0");
  // The length 3 counts the terminator of "75".
  writeTextToKey("", "RefreshRate", "75", 3);
  deleteValueFromKey("", "RefreshRate");
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
}

TEST_F(RegistryKeyTest, AClosedKeyCanBeOpenedAgainElsewhere) {
  registry().setText(HKEY_LOCAL_MACHINE, kKey, "Name", "first");
  registry().setText(HKEY_LOCAL_MACHINE, "Software\\Other", "Name", "second");
  RegistryKey key(HKEY_LOCAL_MACHINE);
  CHAR text[16];
  ASSERT_TRUE(key.OpenKey(kKey));
  key.ReadText("Name", text, sizeof text, "");
  EXPECT_STREQ(text, "first");
  key.CloseKey();
  // Checked in the middle of the test: CloseKey itself has to release the handle, before the
  // object is opened on another path.
  EXPECT_EQ(emu::machine().openHandles().registryKeys, 0);
  ASSERT_TRUE(key.OpenKey("Software\\Other"));
  key.ReadText("Name", text, sizeof text, "");
  EXPECT_STREQ(text, "second");
  key.CloseKey();
}

// ---------------------------------------------------------------------------
// Locations

// The formatted text, and zeros for the rest of the buffer.
void expectFormatted(const std::vector<CHAR>& buffer, const std::string& text) {
  // Requires room for at least one zero behind the text. A failure leaves this helper only; the
  // calling test goes on.
  ASSERT_LT(text.size(), buffer.size());
  EXPECT_EQ(std::string(buffer.data()), text);
  // Starts at the terminator itself, so a missing one is reported as well.
  for (size_t i = text.size(); i < buffer.size(); ++i)
    if (buffer[i] != 0) {
      ADD_FAILURE() << "byte " << i << " not zero";
      // One report for each buffer is enough; without the break a wrong fill could add hundreds of
      // failures.
      break;
    }
}

TEST(SettingsLocationTest, TheFixedLocationsAndValueNames) {
  EXPECT_STREQ(CLASS_ROOT, "System\\CurrentControlSet\\Services\\Class");
  // The literal fixes the text, and the emulator's constant must agree with it, or the tests would
  // arrange keys the library does not look at.
  EXPECT_STREQ(CLASS_ROOT, emu::kClassRoot);
  EXPECT_STREQ(PRODUCT_KEY, "Software\\Orvanti\\Kelvara 2.0\\KVHal");
  EXPECT_STREQ(PRODUCT_KEY, emu::kProductKey);
  EXPECT_STREQ(DISPLAY_SETTINGS_KEY, "Config\\0001\\Display\\Settings");
  EXPECT_STREQ(VALUE_LAST_DISPLAY_NODE, "LastDisplayNode");
  EXPECT_STREQ(VALUE_LAST_REFRESH_RATE, "LastRefreshRate");
  EXPECT_STREQ(VALUE_VIEWPORT_SIZE, "KVDrvViewportSize");
  EXPECT_STREQ(VALUE_GAMMA_TABLE, "KVDrvLUT");
  EXPECT_STREQ(VALUE_REFRESH_RATE, "RefreshRate");
  EXPECT_STREQ(VALUE_RESOLUTION, "Resolution");
  EXPECT_STREQ(VALUE_BITS_PER_PIXEL, "BitsPerPixel");
}

TEST(SettingsLocationTest, DriverKeysAreFormattedIntoZeroFilledBuffers) {
  const char node[] = "Display\\0001";
  std::vector<CHAR> path(REGISTRY_PATH_SIZE, 'X');
  ASSERT_TRUE(formatDriverDefaultKey(path.data(), node));
  expectFormatted(path, "System\\CurrentControlSet\\Services\\Class\\Display\\0001\\Default");
  EXPECT_EQ(std::string(path.data()), emu::driverDefaultKey(node));

  // Filled with 'X' again, so that zeros left by the previous call cannot pass for the fill of
  // this one.
  path.assign(REGISTRY_PATH_SIZE, 'X');
  ASSERT_TRUE(formatModeKey(path.data(), node, 16, 800, 600));  // depth before width and height
  expectFormatted(path, "System\\CurrentControlSet\\Services\\Class\\Display\\0001\\Modes\\16\\800,600");
  EXPECT_EQ(std::string(path.data()), emu::driverModeKey(node, 16, 800, 600));

  path.assign(REGISTRY_PATH_SIZE, 'X');
  ASSERT_TRUE(formatModeKeyDepth8(path.data(), node, 800, 600));
  expectFormatted(path, "System\\CurrentControlSet\\Services\\Class\\Display\\0001\\Modes\\8\\800,600");
}

// The longest node still fits the 512-byte buffer.
TEST(SettingsLocationTest, TheLongestDriverNodeFits) {
  // The longest result here is 39 characters of class root, a backslash, 256 of node and 15 of
  // "\\Modes\\-1\\-1,-1", 311 in all. The numbers are formatted as signed, so 0xFFFFFFFF appears
  // as -1.
  std::string node(256, 'N');
  std::vector<CHAR> path(REGISTRY_PATH_SIZE, 'X');
  ASSERT_TRUE(formatModeKey(path.data(), node.c_str(), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  expectFormatted(path, std::string(CLASS_ROOT) + "\\" + node + "\\Modes\\-1\\-1,-1");
}

// An empty node would name the class root itself: no key to open.
TEST(SettingsLocationTest, AnEmptyDriverNodeNamesNoKey) {
  std::vector<CHAR> path(REGISTRY_PATH_SIZE, 'X');
  // Besides answering false the formatter has to clear the 'X' filler. What remains is the empty
  // path, which OpenKey refuses.
  EXPECT_FALSE(formatDriverDefaultKey(path.data(), ""));
  expectFormatted(path, "");
  EXPECT_FALSE(formatModeKey(path.data(), "", 16, 800, 600));
  expectFormatted(path, "");
  EXPECT_FALSE(formatModeKeyDepth8(path.data(), "", 800, 600));
  expectFormatted(path, "");
}

TEST(SettingsLocationTest, ValueNamesAreFormattedIntoZeroFilledBuffers) {
  std::vector<CHAR> name(REGISTRY_VALUE_NAME_SIZE, 'X');
  formatResolutionValueName(name.data(), 1024, 768);
  expectFormatted(name, "KVDrv1024x768");
  name.assign(REGISTRY_VALUE_NAME_SIZE, 'X');
  formatGeometryValueName(name.data(), 800, 600, 75);
  expectFormatted(name, "KVDrv800x600@75");
  name.assign(REGISTRY_VALUE_NAME_SIZE, 'X');
  // This name carries the refresh rate alone, with no width or height.
  formatGeometryDepth8ValueName(name.data(), 85);
  expectFormatted(name, "KVDrv@85");
}

}  // namespace

// Self-registration: the nine entries with their exact data, and their
// removal, subkeys first; failures reported as SELFREG_E_CLASS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/module.h"
#include "emu/machine.h"
#include "kvhal.h"

namespace {

const char kClassText[] = "{4B5D1C80-2E63-4A7F-9B21-5C0D7E4A1101}";
const std::string kClassKey = std::string("CLSID\\") + kClassText;
const char kModulePath[] = "C:\\Program Files\\Kelvara\\KVHal.dll";
const char kDescription[] = "Kelvara Hardware Abstraction Layer";
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x10000000);

struct Entry {
  std::string key;
  std::string text;
};

// The nine entries in the order they are written.
std::vector<Entry> expectedEntries() {
  return {
      {kClassKey, kDescription},
      {kClassKey + "\\InprocServer32", kModulePath},
      {kClassKey + "\\ProgID", "KelvaraHAL.1"},
      {kClassKey + "\\VersionIndependentProgID", "KelvaraHAL"},
      {"KelvaraHAL", kDescription},
      {"KelvaraHAL\\CLSID", kClassText},
      {"KelvaraHAL\\CurVer", "KelvaraHAL.1"},
      {"KelvaraHAL.1", kDescription},
      {"KelvaraHAL.1\\CLSID", kClassText},
  };
}

std::vector<uint8_t> textWithTerminator(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::MachineBuilder().moduleFileName(kModulePath).install();
    DllMain(kInstance, DLL_PROCESS_ATTACH, nullptr);
    // Another class's registration, which must survive ours.
    registry().setText(HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}", "", "Other");
  }
  void TearDown() override {
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }
  emu::Registry& registry() { return emu::machine().registry(); }

  void expectTreesGone() {
    for (const std::string& tree : {kClassKey, std::string("KelvaraHAL"), std::string("KelvaraHAL.1")})
      EXPECT_FALSE(registry().keyExists(HKEY_CLASSES_ROOT, tree)) << tree;
    EXPECT_TRUE(registry().keyExists(HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}"));
  }
};

TEST_F(RegistrationTest, WritesTheNineEntriesWithTheirTerminatorsAndNothingElse) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  for (const Entry& entry : expectedEntries()) {
    SCOPED_TRACE(entry.key);
    auto value = registry().value(HKEY_CLASSES_ROOT, entry.key, "");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, (DWORD)REG_SZ);
    EXPECT_EQ(value->data, textWithTerminator(entry.text));
    EXPECT_EQ(registry().valueNames(HKEY_CLASSES_ROOT, entry.key), std::vector<std::string>{""})
        << "no ThreadingModel or any other value";
  }
  EXPECT_EQ(registry().subkeys(HKEY_CLASSES_ROOT, kClassKey),
            (std::vector<std::string>{"InprocServer32", "ProgID", "VersionIndependentProgID"}));
  EXPECT_EQ(registry().subkeys(HKEY_CLASSES_ROOT, "KelvaraHAL"), (std::vector<std::string>{"CLSID", "CurVer"}));
  EXPECT_EQ(registry().subkeys(HKEY_CLASSES_ROOT, "KelvaraHAL.1"), std::vector<std::string>{"CLSID"});
}

TEST_F(RegistrationTest, WritesTheEntriesInOrderWithTheCallFormsAsked) {
  DllMain(reinterpret_cast<HINSTANCE>(0x20000000), DLL_PROCESS_DETACH, nullptr);  // not recorded
  emu::machine().clearTrace();
  ASSERT_EQ(DllRegisterServer(), S_OK);
  std::vector<std::string> creates, sets;
  for (const Entry& entry : expectedEntries()) {
    creates.push_back("RegCreateKeyExA(HKCR,\"" + entry.key + "\",0xf003f)=0");
    sets.push_back("RegSetValueExA(HKCR\\" + entry.key + ",null,REG_SZ," + std::to_string(entry.text.size() + 1) +
                   ")=0");
  }
  EXPECT_EQ(emu::machine().actions("RegCreateKeyExA"), creates);
  EXPECT_EQ(emu::machine().actions("RegSetValueExA"), sets);
  EXPECT_EQ(emu::machine().actions("GetModuleFileNameA"),
            std::vector<std::string>{"GetModuleFileNameA(0x10000000,512)=" + std::to_string(sizeof kModulePath - 1)});
  EXPECT_EQ(emu::machine().callCount("StringFromCLSID"), 1);
  EXPECT_EQ(emu::machine().callCount("CoTaskMemFree"), 1);
}

TEST_F(RegistrationTest, RegisteringAgainKeepsTheSameEntries) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  std::string first = registry().dump(HKEY_CLASSES_ROOT);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(registry().dump(HKEY_CLASSES_ROOT), first);
}

// Each entry in turn cannot be made: the other eight are still written and
// the failure is reported.
TEST_F(RegistrationTest, AnEntryThatCannotBeWrittenGivesSelfRegErrorAfterTheOthers) {
  const std::vector<Entry> entries = expectedEntries();
  for (const char* function : {"RegCreateKeyExA", "RegSetValueExA"}) {
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE(std::string(function) + " #" + std::to_string(n));
      SetUp();
      emu::machine().failCall(function, n);
      EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
      for (int i = 0; i < 9; ++i) {
        auto text = registry().text(HKEY_CLASSES_ROOT, entries[i].key, "");
        if (i + 1 == n)
          EXPECT_FALSE(text.has_value()) << entries[i].key;
        else
          EXPECT_EQ(text.value_or("<missing>"), entries[i].text) << entries[i].key;
      }
      EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
    }
  }
}

// Without its path the server entry would name no file.
TEST_F(RegistrationTest, AModulePathThatCannotBeHadIsAFailedEntry) {
  emu::machine().failCall("GetModuleFileNameA");
  EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
  EXPECT_FALSE(registry().keyExists(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32"));
  EXPECT_EQ(registry().text(HKEY_CLASSES_ROOT, "KelvaraHAL\\CurVer", "").value_or(""), "KelvaraHAL.1");
}

// Without the class text the keys would be "CLSID\" itself: nothing is
// written, and unregistration deletes nothing.
TEST_F(RegistrationTest, WithoutTheClassTextNothingIsTouched) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  std::string registered = registry().dump(HKEY_CLASSES_ROOT);
  emu::machine().clearTrace();
  emu::machine().failCall("StringFromCLSID");
  EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
  emu::machine().failCall("StringFromCLSID");
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
  EXPECT_EQ(registry().dump(HKEY_CLASSES_ROOT), registered);
  EXPECT_EQ(emu::machine().callCount("RegCreateKeyExA") + emu::machine().callCount("RegOpenKeyExA"), 0);
}

TEST_F(RegistrationTest, UnregisteringWhatWasNeverRegisteredSucceeds) {
  std::string before = registry().dump(HKEY_CLASSES_ROOT);
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(registry().dump(HKEY_CLASSES_ROOT), before);
  EXPECT_EQ(emu::machine().callCount("RegDeleteKeyA"), 0);
}

TEST_F(RegistrationTest, UnregisteringRemovesTheThreeTreesAndNothingElse) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  expectTreesGone();
  EXPECT_TRUE(registry().keyExists(HKEY_CLASSES_ROOT, "CLSID"));
}

TEST_F(RegistrationTest, UnregisteringAPartialRegistrationSucceeds) {
  registry().setText(HKEY_CLASSES_ROOT, "KelvaraHAL.1\\CLSID", "", kClassText);
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  expectTreesGone();
}

// Every key is emptied of subkeys before it is deleted, the enumeration
// always restarting at index 0.
TEST_F(RegistrationTest, UnregisteringDeletesNestedKeysDeepestFirst) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  registry().createKey(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32\\A\\B");
  registry().createKey(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32\\C");
  emu::machine().clearTrace();
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  const std::string c = "HKCR\\" + kClassKey;
  EXPECT_EQ(emu::machine().actions("RegDeleteKeyA"), (std::vector<std::string>{
                                                         "RegDeleteKeyA(" + c + "\\InprocServer32\\A,\"B\")=0",
                                                         "RegDeleteKeyA(" + c + "\\InprocServer32,\"A\")=0",
                                                         "RegDeleteKeyA(" + c + "\\InprocServer32,\"C\")=0",
                                                         "RegDeleteKeyA(" + c + ",\"InprocServer32\")=0",
                                                         "RegDeleteKeyA(" + c + ",\"ProgID\")=0",
                                                         "RegDeleteKeyA(" + c + ",\"VersionIndependentProgID\")=0",
                                                         "RegDeleteKeyA(HKCR,\"" + kClassKey + "\")=0",
                                                         "RegDeleteKeyA(HKCR\\KelvaraHAL,\"CLSID\")=0",
                                                         "RegDeleteKeyA(HKCR\\KelvaraHAL,\"CurVer\")=0",
                                                         "RegDeleteKeyA(HKCR,\"KelvaraHAL\")=0",
                                                         "RegDeleteKeyA(HKCR\\KelvaraHAL.1,\"CLSID\")=0",
                                                         "RegDeleteKeyA(HKCR,\"KelvaraHAL.1\")=0",
                                                     }));
  for (const std::string& enumeration : emu::machine().actions("RegEnumKeyExA"))
    EXPECT_NE(enumeration.find(",0,256)"), std::string::npos) << enumeration;
  expectTreesGone();
}

// A tree that is still there afterwards is reported.
TEST_F(RegistrationTest, ATreeThatRemainsGivesSelfRegError) {
  struct Case {
    const char* label;
    emu::FaultSpec fault;
  } cases[] = {
      {"a subkey refuses deletion", {"RegDeleteKeyA", 1, false, std::nullopt}},
      {"every deletion refused", {"RegDeleteKeyA", 1, true, std::nullopt}},
      {"a tree does not open for deletion", {"RegOpenKeyExA", 1, false, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    ASSERT_EQ(DllRegisterServer(), S_OK);
    emu::machine().addFault(c.fault);
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
    EXPECT_TRUE(registry().keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
    emu::machine().clearFaults();
    EXPECT_EQ(DllUnregisterServer(), S_OK) << "a second run finishes the job";
    expectTreesGone();
  }
}

// Only "not found" proves a tree gone: a registry that refuses to be looked
// at may still hold it.
TEST_F(RegistrationTest, ATreeThatCannotBeLookedAtIsNotReportedGone) {
  emu::machine().failEveryCall("RegOpenKeyExA", ERROR_ACCESS_DENIED);
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
  emu::machine().clearFaults();
  EXPECT_EQ(DllUnregisterServer(), S_OK);
}

}  // namespace

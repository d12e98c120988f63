// The COM server as a client sees it: DllGetClassObject, the class factory,
// the object's IUnknown, and when the module may be unloaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/display_hal.h"
#include "com/module.h"
#include "emu/machine.h"
#include "kvhal.h"

namespace {

const IID kUnknownIid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
void* const kSentinel = reinterpret_cast<void*>(0x5A5A5A5A);

// The count an interface reports, leaving it as it was.
ULONG referenceCount(IUnknown* unknown) {
  unknown->AddRef();
  return unknown->Release();
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::resetMachine();
    ASSERT_EQ(DllCanUnloadNow(), S_OK) << "an earlier test left an object or a lock behind";
  }
  void TearDown() override {
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }

  IClassFactory* factory() {
    void* out = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &out), S_OK);
    return static_cast<IClassFactory*>(out);
  }

  // A new object through the factory, as the IDisplayDevices pointer.
  IDisplayDevices* createObject() {
    IClassFactory* classFactory = factory();
    void* out = nullptr;
    EXPECT_EQ(classFactory->CreateInstance(nullptr, IID_IDisplayDevices, &out), S_OK);
    classFactory->Release();
    return static_cast<IDisplayDevices*>(out);
  }
};

TEST_F(ModuleTest, DllCanUnloadNowFollowsTheLiveObjects) {
  IDisplayDevices* devices = createObject();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(devices->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, DllCanUnloadNowFollowsTheLockCountIncludingBelowZero) {
  IClassFactory* classFactory = factory();
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "a factory alone does not keep the module loaded";
  EXPECT_EQ(classFactory->LockServer(TRUE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(classFactory->LockServer(FALSE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(classFactory->LockServer(FALSE), S_OK);  // count -1
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(classFactory->LockServer(7), S_OK);  // any non-zero flag locks
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  classFactory->Release();
}

TEST_F(ModuleTest, DllGetClassObjectRefusesAnotherClassAndLeavesTheOutput) {
  void* out = kSentinel;
  EXPECT_EQ(DllGetClassObject(kUnknownIid, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, kSentinel);
  EXPECT_EQ(emu::machine().callCount("GlobalAlloc"), 0);
}

TEST_F(ModuleTest, DllGetClassObjectHandsOutAFactoryWithCountOne) {
  for (const IID* iid : {&IID_IUnknown, &IID_IClassFactory}) {
    SCOPED_TRACE(iid == &IID_IUnknown ? "IID_IUnknown" : "IID_IClassFactory");
    void* out = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_DisplayHal, *iid, &out), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(emu::machine().openHandles().globalBlocks, 1);
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u);
    EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0) << "the factory is freed";
  }
}

TEST_F(ModuleTest, DllGetClassObjectWithAnUnservedInterfaceDestroysTheFactory) {
  void* out = kSentinel;
  EXPECT_EQ(DllGetClassObject(CLSID_DisplayHal, IID_IDisplayDevices, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(emu::machine().callCount("GlobalAlloc"), 1);
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0);
}

TEST_F(ModuleTest, AllocationFailuresGiveOutOfMemoryAndLeaveTheOutput) {
  void* out = kSentinel;
  emu::machine().failCall("GlobalAlloc");
  EXPECT_EQ(DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, kSentinel);

  IClassFactory* classFactory = factory();
  emu::machine().failCall("GlobalAlloc");
  EXPECT_EQ(classFactory->CreateInstance(nullptr, IID_IDisplayDevices, &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, kSentinel);
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "no object was counted";
  classFactory->Release();
}

TEST_F(ModuleTest, NullOutputPointersGivePointerErrors) {
  IClassFactory* classFactory = factory();
  IDisplayDevices* devices = createObject();
  EXPECT_EQ(DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(classFactory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(classFactory->CreateInstance(nullptr, IID_IDisplayDevices, nullptr), E_POINTER);
  EXPECT_EQ(devices->QueryInterface(IID_IDisplayDevice, nullptr), E_POINTER);
  EXPECT_EQ(referenceCount(devices), 1u);
  EXPECT_EQ(referenceCount(classFactory), 1u);
  devices->Release();
  classFactory->Release();
}

TEST_F(ModuleTest, FactoryQueryInterfaceServesOnlyItself) {
  IClassFactory* classFactory = factory();
  struct Case {
    const char* label;
    const IID* iid;
    HRESULT result;
  } cases[] = {
      {"IUnknown", &IID_IUnknown, S_OK},
      {"IClassFactory", &IID_IClassFactory, S_OK},
      {"IDisplayDevices", &IID_IDisplayDevices, E_NOINTERFACE},
      {"unknown", &kUnknownIid, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    void* out = kSentinel;
    EXPECT_EQ(classFactory->QueryInterface(*c.iid, &out), c.result);
    if (c.result == S_OK) {
      EXPECT_EQ(out, static_cast<void*>(classFactory));
      EXPECT_EQ(referenceCount(classFactory), 2u);
      classFactory->Release();
    } else {
      EXPECT_EQ(out, nullptr);
      EXPECT_EQ(referenceCount(classFactory), 1u);
    }
  }
  classFactory->Release();
}

TEST_F(ModuleTest, CreateInstanceRefusesAggregationAndLeavesTheOutput) {
  IClassFactory* classFactory = factory();
  void* out = kSentinel;
  EXPECT_EQ(classFactory->CreateInstance(classFactory, IID_IDisplayDevices, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, kSentinel);
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 1) << "only the factory";
  classFactory->Release();
}

TEST_F(ModuleTest, CreateInstanceWithAnUnservedInterfaceDestroysTheObject) {
  IClassFactory* classFactory = factory();
  void* out = kSentinel;
  EXPECT_EQ(classFactory->CreateInstance(nullptr, kUnknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 1) << "only the factory";
  classFactory->Release();
}

TEST_F(ModuleTest, CreateInstanceLeavesTheClientTheOnlyReference) {
  IDisplayDevices* devices = createObject();
  ASSERT_NE(devices, nullptr);
  EXPECT_EQ(devices->AddRef(), 2u);
  EXPECT_EQ(devices->Release(), 1u);
  EXPECT_EQ(devices->Release(), 0u);
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0) << "the object is freed";
}

TEST_F(ModuleTest, ANewObjectHasItsFieldsCleared) {
  IDisplayDevices* devices = createObject();
  DisplayHal* hal = static_cast<DisplayHal*>(devices);
  EXPECT_EQ(hal->opened, 0u);
  EXPECT_EQ(hal->escapeNumber, 0u);
  EXPECT_EQ(hal->capabilityMap, nullptr);
  EXPECT_EQ(hal->capabilityCount, 0u);
  EXPECT_EQ(std::string(hal->DeviceName, sizeof hal->DeviceName), std::string(sizeof hal->DeviceName, '\0'));
  EXPECT_EQ(std::string(hal->DriverNode, sizeof hal->DriverNode), std::string(sizeof hal->DriverNode, '\0'));
  devices->Release();
}

struct InterfaceCase {
  const char* label;
  const IID* iid;
};
const InterfaceCase kInterfaces[] = {
    {"IDisplayDevices", &IID_IDisplayDevices}, {"IDisplayDevice", &IID_IDisplayDevice},
    {"IDriverInfo", &IID_IDriverInfo},         {"IDisplayModes", &IID_IDisplayModes},
    {"IViewport", &IID_IViewport},             {"IMonitorSettings", &IID_IMonitorSettings},
    {"IGammaRamp", &IID_IGammaRamp},
};

// Each identifier gives its own interface part of the one object.
TEST_F(ModuleTest, QueryInterfaceGivesEachInterfacePart) {
  IDisplayDevices* devices = createObject();
  DisplayHal* hal = static_cast<DisplayHal*>(devices);
  EXPECT_EQ(static_cast<void*>(devices), static_cast<void*>(hal)) << "IDisplayDevices is at the object's address";
  const void* expected[] = {hal->asDevices(), hal->asDevice(),  hal->asDriverInfo(), hal->asModes(),
                            hal->asViewport(), hal->asMonitor(), hal->asGamma()};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(kInterfaces[i].label);
    void* out = nullptr;
    ASSERT_EQ(devices->QueryInterface(*kInterfaces[i].iid, &out), S_OK);
    EXPECT_EQ(out, expected[i]);
    EXPECT_EQ(referenceCount(devices), 2u);
    static_cast<IUnknown*>(out)->Release();
  }
  devices->Release();
}

// IID_IUnknown gives the IDisplayDevice part, through whichever interface it
// is asked.
TEST_F(ModuleTest, QueryInterfaceForIUnknownGivesTheIDisplayDevicePointerFromEveryInterface) {
  IDisplayDevices* devices = createObject();
  IUnknown* displayDevice = static_cast<DisplayHal*>(devices)->asDevice();
  for (const InterfaceCase& c : kInterfaces) {
    SCOPED_TRACE(c.label);
    void* part = nullptr;
    ASSERT_EQ(devices->QueryInterface(*c.iid, &part), S_OK);
    void* unknown = nullptr;
    ASSERT_EQ(static_cast<IUnknown*>(part)->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<void*>(displayDevice));
    EXPECT_EQ(referenceCount(devices), 3u);
    static_cast<IUnknown*>(unknown)->Release();
    static_cast<IUnknown*>(part)->Release();
  }
  devices->Release();
}

TEST_F(ModuleTest, QueryInterfaceForAnUnservedIdentifierGivesNullAndKeepsTheCount) {
  IDisplayDevices* devices = createObject();
  for (const IID* iid : {&kUnknownIid, &IID_IClassFactory, &CLSID_DisplayHal}) {
    void* out = kSentinel;
    EXPECT_EQ(devices->QueryInterface(*iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(referenceCount(devices), 1u);
  }
  devices->Release();
}

TEST_F(ModuleTest, AllInterfacesShareOneReferenceCount) {
  IDisplayDevices* devices = createObject();
  DisplayHal* hal = static_cast<DisplayHal*>(devices);
  EXPECT_EQ(hal->asGamma()->AddRef(), 2u);
  EXPECT_EQ(hal->asViewport()->AddRef(), 3u);
  EXPECT_EQ(hal->asDriverInfo()->Release(), 2u);
  EXPECT_EQ(hal->asMonitor()->Release(), 1u);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(hal->asModes()->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0);
}

TEST_F(ModuleTest, ReservedChangesNothing) {
  IDisplayDevices* devices = createObject();
  DisplayHal* hal = static_cast<DisplayHal*>(devices);
  hal->escapeNumber = 8889;
  for (DWORD i = 0; i < 8; ++i) hal->DeviceName[i] = "Display"[i];
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(hal), reinterpret_cast<uint8_t*>(hal) + sizeof *hal);
  emu::machine().clearTrace();
  EXPECT_EQ(devices->Reserved(0xFFFFFFFF, 0, 12345), HAL_OK);
  std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(hal), reinterpret_cast<uint8_t*>(hal) + sizeof *hal);
  EXPECT_EQ(before, after);
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
  devices->Release();
}

// A client that releases without Close leaks no capability map.
TEST_F(ModuleTest, DestructionReleasesAHeldCapabilityMap) {
  IDisplayDevices* devices = createObject();
  DisplayHal* hal = static_cast<DisplayHal*>(devices);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 12);
  hal->capabilityMap = static_cast<BYTE*>(GlobalLock(block));
  hal->capabilityCount = 26;
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 2);
  devices->Release();
  EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0);
}

TEST_F(ModuleTest, DllMainAnswersTrueForEveryReason) {
  for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(DllMain(reinterpret_cast<HINSTANCE>(0x10000000), reason, nullptr), TRUE);
  }
}

}  // namespace

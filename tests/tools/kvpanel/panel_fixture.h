// A panel session on an emulated machine, made as the Windows program makes
// it but through the module's class object instead of CoCreateInstance.
// Models are large (they hold the library's fixed-size lists), so tests keep
// them on the heap; value-initialised, as the program's globals are zeroed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/reference_driver.h"
#include "emu/machine.h"
#include "emu/presets.h"
#include "kvhal.h"
#include "session.h"

namespace kvpanel_test {

using emu::DefaultMachine;
using emu::ReferenceDriver;

inline IUnknown* newDisplayHal() {
  void* factory = nullptr;
  if (DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &factory) != S_OK) return nullptr;
  void* object = nullptr;
  HRESULT created = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IUnknown, &object);
  static_cast<IClassFactory*>(factory)->Release();
  return created == S_OK ? static_cast<IUnknown*>(object) : nullptr;
}

inline std::shared_ptr<ReferenceDriver> driverOf(const char* device) {
  return std::static_pointer_cast<ReferenceDriver>(emu::machine().display(device)->driver);
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { start(emu::defaultMachine()); }

  void TearDown() override {
    session->finish();
    EXPECT_EQ(0, emu::machine().openHandles().total()) << emu::machine().describeOpenHandles();
  }

  // Installs the machine and starts a fresh session on it.
  void start(const emu::MachineBuilder& builder) {
    if (started) session->finish();
    builder.install();
    session = std::make_unique<kvpanel::Session>();
    IUnknown* object = newDisplayHal();
    ASSERT_NE(nullptr, object);
    ASSERT_TRUE(session->start(object));
    started = true;
  }

  std::shared_ptr<ReferenceDriver> primaryDriver() const { return driverOf(DefaultMachine::kPrimaryName); }
  std::shared_ptr<ReferenceDriver> secondaryDriver() const { return driverOf(DefaultMachine::kSecondaryName); }

  // Every system call since the last clearTrace(), one per line.
  static std::string calls() { return emu::machine().actionsText(); }

  std::unique_ptr<kvpanel::Session> session;
  bool started = false;
};

// Runs `load` once, then checks that a second look before any change asks
// the library nothing, and that a change makes the page stale.
template <typename Model>
void expectLoadsOnlyWhenStale(kvpanel::Session& session, Model& model) {
  EXPECT_TRUE(model.stale(session));
  model.load(session);
  EXPECT_FALSE(model.stale(session));
  emu::machine().clearTrace();
  if (model.stale(session)) model.load(session);
  EXPECT_EQ("", emu::machine().actionsText()) << "a page shown again without a change asked the library";
  session.noteChange();
  EXPECT_TRUE(model.stale(session));
}

}  // namespace kvpanel_test

// Reference counts under concurrent AddRef and Release: several threads on
// one object (through all seven interfaces) and on class factories. Counts
// stay exact, the last Release destroys exactly once, and afterwards no
// object is live and the module may unload.
//
// The emulated machine is not thread-safe, so only the library's counting
// runs on the worker threads; objects are made on the main thread, and the
// one Release that reaches zero is the only one that frees memory.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "com/display_hal.h"
#include "com/module.h"
#include "emu/machine.h"
#include "kvhal.h"
#include "support/machines.h"

namespace {

const int kThreads = 8;
const int kPairsPerThread = 20000;
// Races to zero: many short rounds, so the last Releases overlap often.
const int kRaceRounds = 200;
const int kRacePairs = 50;

// Lets every worker start its last step at the same moment, so the final
// Releases race each other.
class StartLine {
 public:
  explicit StartLine(int parties) : waiting_(parties) {}
  void arriveAndWait() {
    waiting_.fetch_sub(1);
    while (waiting_.load() > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> waiting_;
};

std::vector<IUnknown*> everyInterface(DisplayHal* hal) {
  return {hal->asDevices(), hal->asDevice(), hal->asDriverInfo(), hal->asModes(),
          hal->asViewport(), hal->asMonitor(), hal->asGamma()};
}

IClassFactory* newFactory() {
  void* out = nullptr;
  EXPECT_EQ(DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &out), S_OK);
  return static_cast<IClassFactory*>(out);
}

// Holds `extra` references for the workers, lets each do its AddRef/Release
// pairs and then drop its reference at once; the caller's reference is
// dropped before the workers start, so one of them destroys the object.
// Returns the values the workers' last Releases answered.
std::vector<ULONG> raceToZero(IUnknown* target, const std::vector<IUnknown*>& through, int pairs) {
  for (int i = 0; i < kThreads; ++i) target->AddRef();
  target->Release();  // the workers now hold every reference
  StartLine line(kThreads);
  std::vector<ULONG> last(kThreads, 0xFFFFFFFFu);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < pairs; ++i) {
        through[(t + i) % through.size()]->AddRef();
        through[(t + 2 * i + 1) % through.size()]->Release();
      }
      line.arriveAndWait();
      last[t] = through[t % through.size()]->Release();
    });
  }
  for (auto& worker : workers) worker.join();
  return last;
}

// The final Releases of N holders answer N-1, N-2, ..., 0, each once: a
// Release reports the count its own decrement left, never a value another
// thread's Release produced afterwards (nor memory another thread freed).
void expectEachCountOnce(std::vector<ULONG> last) {
  std::sort(last.begin(), last.end());
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(last[i], (ULONG)i) << "final Release answers";
}

class ReferenceCountConcurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    support::resetProcessState();
    emu::resetMachine();
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
  }
  void TearDown() override {
    EXPECT_EQ(g_liveObjectCount, 0);
    EXPECT_EQ(g_lockCount, 0);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }
};

TEST_F(ReferenceCountConcurrency, PairsOnOneObjectLeaveItsCountExact) {
  DisplayHal* hal = support::createObject();
  ASSERT_NE(hal, nullptr);
  std::vector<IUnknown*> through = everyInterface(hal);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPairsPerThread; ++i) {
        void* found = nullptr;
        if (i % 4 == 0) {
          through[t % through.size()]->QueryInterface(IID_IMonitorSettings, &found);
          static_cast<IUnknown*>(found)->Release();
        } else {
          through[i % through.size()]->AddRef();
          through[(i + t) % through.size()]->Release();
        }
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(hal->referenceCount, 1);
  EXPECT_EQ(hal->asGamma()->AddRef(), 2u);
  EXPECT_EQ(hal->asViewport()->Release(), 1u);
  EXPECT_EQ(g_liveObjectCount, 1);
  EXPECT_EQ(hal->asDevices()->Release(), 0u);
}

TEST_F(ReferenceCountConcurrency, LastReleasesRacingDestroyTheObjectOnce) {
  for (int round = 0; round < kRaceRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DisplayHal* hal = support::createObject();
    ASSERT_NE(hal, nullptr);
    ASSERT_EQ(g_liveObjectCount, 1);
    expectEachCountOnce(raceToZero(hal->asDevices(), everyInterface(hal), kRacePairs));
    ASSERT_EQ(g_liveObjectCount, 0);
    ASSERT_EQ(emu::machine().openHandles().globalBlocks, 0) << "the object's memory";
  }
}

TEST_F(ReferenceCountConcurrency, PairsAndLocksOnFactoriesLeaveTheirCountsExact) {
  std::vector<IClassFactory*> factories;
  for (int t = 0; t < kThreads; ++t) factories.push_back(newFactory());
  IClassFactory* shared = newFactory();
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPairsPerThread; ++i) {
        IClassFactory* factory = (i % 2) ? shared : factories[t];
        factory->AddRef();
        factory->LockServer(TRUE);
        factory->LockServer(FALSE);
        factory->Release();
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(g_lockCount, 0);
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "factories alone do not keep the module loaded";
  for (IClassFactory* factory : factories) {
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
  }
  EXPECT_EQ(shared->Release(), 0u);
}

TEST_F(ReferenceCountConcurrency, LastReleasesRacingDestroyAFactoryOnce) {
  for (int round = 0; round < kRaceRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    IClassFactory* factory = newFactory();
    ASSERT_NE(factory, nullptr);
    expectEachCountOnce(raceToZero(factory, {factory}, kRacePairs));
    ASSERT_EQ(emu::machine().openHandles().globalBlocks, 0) << "the factory's memory";
  }
}

}  // namespace

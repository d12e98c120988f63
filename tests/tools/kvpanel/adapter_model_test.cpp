// The Adapter page: every driver and file fact of the opened device, and
// none asked for when the driver does not answer.
#include "adapter_model.h"
#include "panel_fixture.h"

namespace kvpanel_test {
namespace {

using kvpanel::AdapterModel;

// Looks a fact up by its number, because the model takes the position in kInfoFacts instead. The
// text for an unknown number differs from "", so a number missing from the table is not taken for
// a fact without a value.
std::string factOf(const AdapterModel& model, LONG number) {
  for (int i = 0; i < kvpanel::kInfoFactCount; ++i)
    if (kvpanel::kInfoFacts[i].number == number) return model.fact(i);
  return "(not listed)";
}

TEST_F(PanelTest, AdapterListsEveryInformationNumberOnceWithALabel) {
  std::vector<LONG> numbers;
  for (const auto& fact : kvpanel::kInfoFacts) {
    numbers.push_back(fact.number);
    EXPECT_NE('\0', fact.label[0]);
  }
  // Once sorted, number n must stand at position n - 1, whatever the table's own order. A
  // duplicate shifts the rest: 1, 2, 2 has a 2 where 3 is expected.
  std::sort(numbers.begin(), numbers.end());
  for (LONG n = 1; n <= 18; ++n) EXPECT_EQ(n, numbers[n - 1]);
}

// Numbers are compared as texts, since the model gives back what the page shows: the memory is "4"
// and a file size "71232", without units.
TEST_F(PanelTest, AdapterShowsTheOpenedDriversFacts) {
  auto model = std::make_unique<AdapterModel>();
  model->load(*session);
  EXPECT_TRUE(model->factsAvailable());
  EXPECT_STREQ("The driver does not say what its unnamed texts and numbers mean.", model->factsNote());
  EXPECT_EQ("Reference Display Adapter", factOf(*model, KVHAL_INFO_DESCRIPTION));
  EXPECT_EQ("4", factOf(*model, KVHAL_INFO_MEMORY_MB));
  EXPECT_EQ("Display\\0000", factOf(*model, KVHAL_INFO_REGISTRY_NODE));
  EXPECT_EQ("REFDRV.DRV", factOf(*model, KVHAL_INFO_FILE1_NAME));
  EXPECT_EQ("4.10.01.2222", factOf(*model, KVHAL_INFO_FILE1_VERSION));
  EXPECT_EQ("23.04.1999", factOf(*model, KVHAL_INFO_FILE1_DATE));
  EXPECT_EQ("22:22", factOf(*model, KVHAL_INFO_FILE1_TIME));
  EXPECT_EQ("71232", factOf(*model, KVHAL_INFO_FILE1_SIZE));
  EXPECT_EQ("148480", factOf(*model, KVHAL_INFO_FILE2_SIZE));
  EXPECT_EQ("10", factOf(*model, KVHAL_INFO_VALUE2));
}

TEST_F(PanelTest, AdapterFollowsTheChosenDevice) {
  auto model = std::make_unique<AdapterModel>();
  model->load(*session);
  session->chooseDevice(1);
  // Choosing a device leaves the loaded model as it was and makes it stale; the second load() then
  // brings the facts of the device at index 1.
  ASSERT_TRUE(model->stale(*session));
  model->load(*session);
  EXPECT_EQ("Display\\0001", factOf(*model, KVHAL_INFO_REGISTRY_NODE));
  EXPECT_EQ("REFDRV2.DRV", factOf(*model, KVHAL_INFO_FILE1_NAME));
}

TEST_F(PanelTest, AdapterAsksTheLibraryOnlyWhenFirstShownOrAfterAChange) {
  auto model = std::make_unique<AdapterModel>();
  expectLoadsOnlyWhenStale(*session, *model);
}

TEST_F(PanelTest, AdapterAsksNoFactsWithoutAnAnsweringDriver) {
  struct Case {
    const char* label;
    emu::MachineBuilder machine;
    const char* note;
  } cases[] = {
      {"no driver", emu::MachineBuilder(), "The driver does not answer: no driver facts."},
      {"fail-safe", emu::failSafeMachine(), "The driver is not asked in fail-safe mode: no driver facts."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    start(c.machine);
    // Starting the machine may leave calls in the trace. Cleared here, it holds just what load()
    // causes, and the empty calls() below proves that the library was not asked.
    emu::machine().clearTrace();
    // A new model for each machine, so no fact or note can remain from the case before.
    auto model = std::make_unique<AdapterModel>();
    model->load(*session);
    EXPECT_EQ("", calls());
    EXPECT_FALSE(model->factsAvailable());
    EXPECT_STREQ(c.note, model->factsNote());
    // Empty, not "(not listed)": the number keeps its place in the table and only its value is
    // missing.
    EXPECT_EQ("", factOf(*model, KVHAL_INFO_DESCRIPTION));
  }
}

}  // namespace
}  // namespace kvpanel_test

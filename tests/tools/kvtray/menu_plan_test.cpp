// The tray menu's plan on the emulated machine: the primary display's modes
// by colour depth with the mode in effect checked, the rates of the mode in
// effect with the rate in effect checked, what each mode command stands for,
// and the entries that do not depend on the display.
#include <memory>
#include <string>

#include "menu_plan.h"
#include "panel_fixture.h"

namespace kvpanel_test {
namespace {

using kvtray::MenuEntry;
using kvtray::MenuPlan;

// The plan in one line: "[" opens a submenu and "]" ends it, "*" marks a
// checked entry, "~" a grayed one, "|" separates entries, "-" a separator.
std::string describe(const MenuPlan& plan) {
  std::string text;
  for (int i = 0; i < plan.entryCount; ++i) {
    const MenuEntry& entry = plan.entries[i];
    if (entry.kind == MenuEntry::kEndOfSubmenu) {
      text += "]";
      continue;
    }
    if (!text.empty() && text.back() != '[') text += "|";
    if (entry.kind == MenuEntry::kSeparator) {
      text += "-";
      continue;
    }
    text += std::string(entry.checked ? "*" : "") + (entry.grayed ? "~" : "") + entry.text;
    if (entry.kind == MenuEntry::kSubmenu) text += "[";
  }
  return text;
}

class TrayMenuTest : public PanelTest {
 protected:
  void plan(bool startsWithWindows = false) {
    *settings = kvpanel::SettingsModel{};
    *refresh = kvpanel::RefreshModel{};
    settings->load(*session);
    refresh->load(*session);
    kvtray::planMenu(*menu, *settings, *refresh, startsWithWindows);
  }
  std::unique_ptr<kvpanel::SettingsModel> settings = std::make_unique<kvpanel::SettingsModel>();
  std::unique_ptr<kvpanel::RefreshModel> refresh = std::make_unique<kvpanel::RefreshModel>();
  std::unique_ptr<MenuPlan> menu = std::make_unique<MenuPlan>();
};

// The default machine's primary display: 1024 by 768, High Colour, its
// driver storing and running 75 Hz.
TEST_F(TrayMenuTest, ListsTheModesByDepthAndTheRatesOfTheModeInEffect) {
  plan();
  EXPECT_EQ(
      "256 Colours[640 by 480|800 by 600|1024 by 768|1280 by 1024]|"
      "*High Colour (16 bit)[640 by 480|800 by 600|*1024 by 768|1280 by 1024]|"
      "True Colour (32 bit)[640 by 480|800 by 600|1024 by 768|1280 by 1024]|-|"
      "&Refresh rate[Adapter default|Optimal|60 Hz|*75 Hz|85 Hz]|-|"
      "&Display settings...|&Start with Windows|-|E&xit",
      describe(*menu));
  plan(true);
  EXPECT_NE(std::string::npos, describe(*menu).find("|*&Start with Windows|"));
}

// A stored choice of Optimal: the rate it runs at is checked, not Optimal.
TEST_F(TrayMenuTest, ChecksTheRateInEffectRatherThanTheStoredChoice) {
  ASSERT_EQ(HAL_OK, session->hal().monitor->SetRefreshRate(-1));
  session->noteChange();
  plan();
  EXPECT_EQ(-1, refresh->storedChoice());
  EXPECT_EQ(60, refresh->inEffect());
  std::string text = describe(*menu);
  EXPECT_NE(std::string::npos, text.find("&Refresh rate[Adapter default|Optimal|*60 Hz|75 Hz|85 Hz]")) << text;
}

// Each mode command names the resolution and depth its entry shows.
TEST_F(TrayMenuTest, EachModeCommandStandsForTheModeItShows) {
  plan();
  ASSERT_EQ(12, menu->modeCount);
  std::string depth;
  for (int i = 0; i < menu->entryCount; ++i) {
    const MenuEntry& entry = menu->entries[i];
    if (entry.kind == MenuEntry::kSubmenu) depth = entry.text;
    if (entry.kind != MenuEntry::kItem || entry.command < kvtray::kFirstModeCommand ||
        entry.command >= kvtray::kFirstModeCommand + static_cast<UINT>(menu->modeCount))
      continue;
    const kvtray::MenuMode& mode = menu->modes[entry.command - kvtray::kFirstModeCommand];
    const kvpanel::Resolution& resolution = settings->resolution(mode.resolution);
    EXPECT_EQ(std::to_string(resolution.width) + " by " + std::to_string(resolution.height), entry.text);
    DWORD bits = settings->depth(mode.depth);
    EXPECT_EQ(bits == 8 ? "256 Colours" : bits == 16 ? "High Colour (16 bit)" : "True Colour (32 bit)", depth);
  }
}

// No driver answers: the system's modes are still listed, the rates cannot
// be set.
TEST_F(TrayMenuTest, WithoutADriverTheRatesAreGrayed) {
  start(emu::noDriverMachine());
  plan();
  std::string text = describe(*menu);
  EXPECT_NE(std::string::npos, text.find("|-|~&Refresh rate[]|-|")) << text;
  EXPECT_GT(menu->modeCount, 0);
}

}  // namespace
}  // namespace kvpanel_test

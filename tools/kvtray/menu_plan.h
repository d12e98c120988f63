// What the tray's menu holds, made from the panel's models without a window:
// one submenu per listed colour depth with the resolutions that offer it
// (the mode in effect checked, its depth's submenu too), a submenu of the
// refresh rates offered for the mode in effect (the rate in effect checked,
// else the stored choice; grayed when the driver cannot set one), then
// "Display settings...", "Start with Windows" (checked when set) and "Exit".
// tray_menu.cpp makes the menu from it.
#pragma once

#include "refresh_model.h"
#include "settings_model.h"
#include "tray_commands.h"

namespace kvtray {

struct MenuEntry {
  enum Kind { kItem, kSubmenu, kEndOfSubmenu, kSeparator } kind;
  char text[48];
  bool checked;
  bool grayed;
  UINT command;  // kItem only
};

// The mode a mode command stands for.
struct MenuMode {
  int resolution;  // index into the settings model's resolutions
  int depth;       // index into its depth list
};

constexpr int kMaxDepthGroups = kvpanel::kMaxDepths;
constexpr int kMaxMenuEntries = KVHAL_MAX_MODES + 2 * kMaxDepthGroups + KVHAL_MAX_REFRESH_RATES + 16;

struct MenuPlan {
  MenuEntry entries[kMaxMenuEntries];
  int entryCount;
  MenuMode modes[KVHAL_MAX_MODES];  // by command - kFirstModeCommand
  int modeCount;
};

void planMenu(MenuPlan& plan, const kvpanel::SettingsModel& settings, const kvpanel::RefreshModel& refresh,
              bool startsWithWindows);

}  // namespace kvtray

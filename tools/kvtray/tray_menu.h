// The tray's menu: the primary display's modes grouped by colour depth (one
// submenu per depth, the mode in effect checked), the refresh rates of the
// mode in effect (the rate in effect checked), then "Display settings...",
// "Start with Windows" and "Exit". Built from the panel's models each time it
// opens; a command's identifier says which entry was chosen.
#pragma once

#include <windows.h>

#include "panel.h"
#include "tray.h"

namespace kvtray {

// The mode a mode command stands for.
struct MenuMode {
  int resolution;  // index into the settings model's resolutions
  int depth;       // index into its depth list
};

struct TrayMenu {
  HMENU menu;
  MenuMode modes[KVHAL_MAX_MODES];
  int modeCount;
};

// Fills `menu` from the loaded models; `startsWithWindows` checks that entry.
void buildMenu(TrayMenu& menu, const kvpanel::SettingsModel& settings, const kvpanel::RefreshModel& refresh,
               bool startsWithWindows);
void destroyMenu(TrayMenu& menu);

}  // namespace kvtray

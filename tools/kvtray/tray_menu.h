// The tray's menu as Windows shows it, made from its plan (menu_plan.h).
#pragma once

#include <windows.h>

#include "menu_plan.h"

namespace kvtray {

struct TrayMenu {
  HMENU menu;
  MenuPlan plan;
};

// Plans the menu from the loaded models and makes it.
void buildMenu(TrayMenu& menu, const kvpanel::SettingsModel& settings, const kvpanel::RefreshModel& refresh,
               bool startsWithWindows);
void destroyMenu(TrayMenu& menu);

}  // namespace kvtray

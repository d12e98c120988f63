/*
 * Turns the plan's flat list of entries into nested Windows popup menus in one pass, keeping a
 * stack of open menu handles, and frees the result through its root.
 */
#include "tray_menu.h"

namespace kvtray {

namespace {

// Counts the root, so submenus go at most three deep.
constexpr int kMaxNesting = 4;

UINT flagsOf(const MenuEntry& entry) {
  return (entry.checked ? MF_CHECKED : MF_UNCHECKED) | (entry.grayed ? MF_GRAYED : MF_ENABLED);
}

}  // namespace

void buildMenu(TrayMenu& menu, const kvpanel::SettingsModel& settings, const kvpanel::RefreshModel& refresh,
               bool startsWithWindows) {
  planMenu(menu.plan, settings, refresh, startsWithWindows);
  HMENU open[kMaxNesting] = {CreatePopupMenu()};
  int level = 0;
  for (int i = 0; i < menu.plan.entryCount; ++i) {
    const MenuEntry& entry = menu.plan.entries[i];
    switch (entry.kind) {
      case MenuEntry::kItem:
        AppendMenuA(open[level], MF_STRING | flagsOf(entry), entry.command, entry.text);
        break;
      case MenuEntry::kSeparator:
        AppendMenuA(open[level], MF_SEPARATOR, 0, nullptr);
        break;
      case MenuEntry::kSubmenu:
        if (level + 1 < kMaxNesting) {
          HMENU submenu = CreatePopupMenu();
          // Attached while still empty; the entries that follow fill it through its handle until
          // its end entry returns to the parent.
          AppendMenuA(open[level], MF_POPUP | flagsOf(entry), reinterpret_cast<UINT_PTR>(submenu), entry.text);
          open[++level] = submenu;
        }
        break;
      case MenuEntry::kEndOfSubmenu:
        if (level > 0) --level;
        break;
    }
  }
  menu.menu = open[0];
  // FALSE looks the item up by command identifier, not position.
  SetMenuDefaultItem(menu.menu, kDisplaySettingsCommand, FALSE);
}

void destroyMenu(TrayMenu& menu) {
  if (menu.menu) DestroyMenu(menu.menu);  // and its submenus
  // Cleared so that a repeated call does nothing.
  menu.menu = nullptr;
}

}  // namespace kvtray

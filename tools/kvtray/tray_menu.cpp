#include "tray_menu.h"

#include "names.h"
#include "text.h"

namespace kvtray {

namespace {

using kvpanel::TextWriter;

bool isInEffect(const kvpanel::SettingsModel& settings, const kvpanel::Resolution& resolution, DWORD depth) {
  kvpanel::Mode mode = settings.inEffect();
  return mode.width == resolution.width && mode.height == resolution.height && mode.bitsPerPixel == depth;
}

// One submenu per listed depth, each with the resolutions that offer it.
void addModes(TrayMenu& menu, const kvpanel::SettingsModel& settings) {
  for (int d = 0; d < settings.depthCount(); ++d) {
    DWORD depth = settings.depth(d);
    HMENU group = CreatePopupMenu();
    bool groupInEffect = false;
    for (int r = 0; r < settings.resolutionCount() && menu.modeCount < KVHAL_MAX_MODES; ++r) {
      const kvpanel::Resolution& resolution = settings.resolution(r);
      if (!kvpanel::resolutionOffers(resolution, depth)) continue;
      char text[40];
      TextWriter words(text, sizeof text);
      kvpanel::writeSize(words, resolution.width, resolution.height);
      bool inEffect = isInEffect(settings, resolution, depth);
      groupInEffect = groupInEffect || inEffect;
      AppendMenuA(group, MF_STRING | (inEffect ? MF_CHECKED : MF_UNCHECKED), kFirstModeCommand + menu.modeCount, text);
      menu.modes[menu.modeCount++] = MenuMode{r, d};
    }
    char name[40];
    TextWriter words(name, sizeof name);
    kvpanel::writeDepth(words, depth);
    AppendMenuA(menu.menu, MF_POPUP | (groupInEffect ? MF_CHECKED : MF_UNCHECKED),
                reinterpret_cast<UINT_PTR>(group), name);
  }
  if (settings.depthCount() == 0) AppendMenuA(menu.menu, MF_STRING | MF_GRAYED, 0, "No display modes listed");
}

// The rate to check: the one in effect, else the stored choice.
int checkedRate(const kvpanel::RefreshModel& refresh) {
  for (int i = 0; i < refresh.offeredCount(); ++i)
    if (refresh.offered(i) == refresh.inEffect() && refresh.inEffect() > 0) return i;
  return refresh.chosenIndex();
}

void addRates(TrayMenu& menu, const kvpanel::RefreshModel& refresh) {
  HMENU rates = CreatePopupMenu();
  int checked = checkedRate(refresh);
  for (int i = 0; i < refresh.offeredCount(); ++i) {
    char text[40];
    TextWriter words(text, sizeof text);
    kvpanel::writeRate(words, refresh.offered(i));
    AppendMenuA(rates, MF_STRING | (i == checked ? MF_CHECKED : MF_UNCHECKED), kFirstRateCommand + i, text);
  }
  UINT state = refresh.canChoose() ? MF_ENABLED : MF_GRAYED;
  AppendMenuA(menu.menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(rates), "&Refresh rate");
}

}  // namespace

void buildMenu(TrayMenu& menu, const kvpanel::SettingsModel& settings, const kvpanel::RefreshModel& refresh,
               bool startsWithWindows) {
  menu.menu = CreatePopupMenu();
  menu.modeCount = 0;
  addModes(menu, settings);
  AppendMenuA(menu.menu, MF_SEPARATOR, 0, nullptr);
  addRates(menu, refresh);
  AppendMenuA(menu.menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu.menu, MF_STRING, kDisplaySettingsCommand, "&Display settings...");
  AppendMenuA(menu.menu, MF_STRING | (startsWithWindows ? MF_CHECKED : MF_UNCHECKED), kStartWithWindowsCommand,
              "&Start with Windows");
  AppendMenuA(menu.menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu.menu, MF_STRING, kExitCommand, "E&xit");
  SetMenuDefaultItem(menu.menu, kDisplaySettingsCommand, FALSE);
}

void destroyMenu(TrayMenu& menu) {
  if (menu.menu) DestroyMenu(menu.menu);  // and its submenus
  menu.menu = nullptr;
}

}  // namespace kvtray

/*
 * Fills a MenuPlan as one flat list in display order, where a submenu is the run of entries
 * between its kSubmenu and its kEndOfSubmenu. The helpers append through add, and planMenu first
 * sets both counts to zero, so the same plan can be filled again. Mode and rate items carry
 * commands numbered up from their first command, which the tray turns back into a model index.
 */
#include "menu_plan.h"

#include "names.h"
#include "text.h"

namespace kvtray {

namespace {

using kvpanel::TextWriter;

// Clears the entry because a refilled plan still holds old text and checks. There is no check for
// room: callers must stay within kMaxMenuEntries. The reference stays good while more entries are
// added, as the array never moves.
MenuEntry& add(MenuPlan& plan, MenuEntry::Kind kind, UINT command = 0) {
  MenuEntry& entry = plan.entries[plan.entryCount++];
  entry = MenuEntry{};
  entry.kind = kind;
  entry.command = command;
  return entry;
}

void addText(MenuPlan& plan, MenuEntry::Kind kind, const char* text, UINT command = 0) {
  TextWriter(add(plan, kind, command).text, sizeof(MenuEntry::text)).add(text);
}

bool isInEffect(const kvpanel::SettingsModel& settings, const kvpanel::Resolution& resolution, DWORD depth) {
  kvpanel::Mode mode = settings.inEffect();
  return mode.width == resolution.width && mode.height == resolution.height && mode.bitsPerPixel == depth;
}

void planDepth(MenuPlan& plan, const kvpanel::SettingsModel& settings, int depthIndex) {
  DWORD depth = settings.depth(depthIndex);
  MenuEntry& group = add(plan, MenuEntry::kSubmenu);
  TextWriter name(group.text, sizeof group.text);
  kvpanel::writeDepth(name, depth);
  // modeCount runs on from one depth to the next, so the limit holds for the whole menu.
  for (int r = 0; r < settings.resolutionCount() && plan.modeCount < KVHAL_MAX_MODES; ++r) {
    const kvpanel::Resolution& resolution = settings.resolution(r);
    if (!kvpanel::resolutionOffers(resolution, depth)) continue;
    // The command must be taken before modeCount goes up below: the third mode planned gets
    // kFirstModeCommand + 2 and is found at modes[2].
    MenuEntry& item = add(plan, MenuEntry::kItem, kFirstModeCommand + plan.modeCount);
    TextWriter size(item.text, sizeof item.text);
    kvpanel::writeSize(size, resolution.width, resolution.height);
    item.checked = isInEffect(settings, resolution, depth);
    group.checked = group.checked || item.checked;
    plan.modes[plan.modeCount++] = MenuMode{r, depthIndex};
  }
  add(plan, MenuEntry::kEndOfSubmenu);
}

// The rate to check: the one in effect, else the stored choice.
int checkedRate(const kvpanel::RefreshModel& refresh) {
  // A rate in effect of 0 matches no item, which leaves the stored choice.
  for (int i = 0; i < refresh.offeredCount(); ++i)
    if (refresh.inEffect() > 0 && refresh.offered(i) == refresh.inEffect()) return i;
  return refresh.chosenIndex();
}

void planRates(MenuPlan& plan, const kvpanel::RefreshModel& refresh) {
  MenuEntry& rates = add(plan, MenuEntry::kSubmenu);
  TextWriter(rates.text, sizeof rates.text).add("&Refresh rate");
  rates.grayed = !refresh.canChoose();
  int checked = checkedRate(refresh);
  for (int i = 0; i < refresh.offeredCount(); ++i) {
    // The offset is the rate's own index in the model, so rates need no table as modes do.
    MenuEntry& item = add(plan, MenuEntry::kItem, kFirstRateCommand + i);
    TextWriter rate(item.text, sizeof item.text);
    kvpanel::writeRate(rate, refresh.offered(i));
    item.checked = i == checked;
  }
  add(plan, MenuEntry::kEndOfSubmenu);
}

}  // namespace

void planMenu(MenuPlan& plan, const kvpanel::SettingsModel& settings, const kvpanel::RefreshModel& refresh,
              bool startsWithWindows) {
  plan.entryCount = 0;
  plan.modeCount = 0;
  for (int d = 0; d < settings.depthCount() && d < kMaxDepthGroups; ++d) planDepth(plan, settings, d);
  if (settings.depthCount() == 0) {
    addText(plan, MenuEntry::kItem, "No display modes listed");
    plan.entries[plan.entryCount - 1].grayed = true;
  }
  add(plan, MenuEntry::kSeparator);
  planRates(plan, refresh);
  add(plan, MenuEntry::kSeparator);
  addText(plan, MenuEntry::kItem, "&Display settings...", kDisplaySettingsCommand);
  addText(plan, MenuEntry::kItem, "&Start with Windows", kStartWithWindowsCommand);
  plan.entries[plan.entryCount - 1].checked = startsWithWindows;
  add(plan, MenuEntry::kSeparator);
  addText(plan, MenuEntry::kItem, "E&xit", kExitCommand);
}

}  // namespace kvtray

// kvpanel_machine.exe: the panel on the real KVHal.dll bound to an emulated
// machine folder (kvctl's format), where the reference drivers answer. The
// session script makes one folder per preset with the host kvctl
// (FOLDER\default, FOLDER\win95, FOLDER\failsafe, FOLDER\nodriver). Each case
// drives the pages, closes the panel and reads what it saved in the folder:
// the registry values in registry.reg and the mode in effect in
// machine.json.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "keyboard.h"
#include "panel_checks.h"
#include "resource.h"
#include "sheet_steps.h"

namespace panel_test {
namespace {

const char kPrimaryBanner[] = "Settings of \\\\.\\Display1";
const char kFailSafeBanner[] = "Windows is running in fail-safe mode.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void checkContains(const std::string& text, const char* part, const char* file, int line) {
  bool found = contains(text, part);
  ::winecheck::check(found, file, line, (std::string("contains \"") + part + "\"").c_str());
}
#define CHECK_CONTAINS(text, part) checkContains((text), (part), __FILE__, __LINE__)

// The lines of one REGEDIT4 section (up to the next), "" when it is missing.
std::string section(const std::string& state, const std::string& key) {
  size_t start = state.find("[" + key + "]\r\n");
  if (start == std::string::npos) return "";
  size_t end = state.find("\r\n[", start + 1);
  return state.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The folder of one preset's machine.
std::string machineFolder(const char* folders, const char* preset) { return std::string(folders) + "\\" + preset; }

std::string machineArguments(const std::string& folder) { return "--machine \"" + folder + "\""; }

std::string registryOf(const std::string& folder) { return fileText(folder + "\\registry.reg"); }

// The mode in effect on the folder's n-th display, "1024x768x16 85 Hz".
std::string modeInEffect(const std::string& folder, size_t display) {
  nlohmann::json description = nlohmann::json::parse(fileText(folder + "\\machine.json"), nullptr, false);
  if (!description.is_object() || display >= description["displays"].size()) return "no display";
  const nlohmann::json& mode = description["displays"][display]["currentMode"];
  return std::to_string(mode.value("width", 0)) + "x" + std::to_string(mode.value("height", 0)) + "x" +
         std::to_string(mode.value("bitsPerPixel", 0)) + " " + std::to_string(mode.value("refresh", 0)) + " Hz";
}

const char kDriverKey[] = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Display\\0000";

void checkBanners(HWND sheet, const char* banner) {
  for (int i = 0; i < 6; ++i) CHECK_STARTS(banner, controlText(showPage(sheet, i), IDC_BANNER));
}

std::string ids(std::initializer_list<int> list) {
  std::string text;
  for (int id : list) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

// With every control enabled, Tab runs down each page's columns.
void checkTabOrder(HWND sheet) {
  const std::string orders[6] = {
      ids({IDC_DEVICES, IDC_FACTS}),
      ids({IDC_RESOLUTION, IDC_DEPTH}),
      ids({IDC_RATES, IDC_RATE_RESET}),
      ids({IDC_SIZES, IDC_PAN, IDC_PAN_LEFT, IDC_PAN_UP, IDC_PAN_DOWN, IDC_PAN_RIGHT}),
      ids({IDC_PAIR_FIRST(0), IDC_PAIR_SECOND(0), IDC_PAIR_FIRST(1), IDC_PAIR_SECOND(1)}),
      ids({IDC_GAMMA_RESET, IDC_CHANNEL, IDC_GAMMA, IDC_BRIGHTNESS}),
  };
  for (int i = 0; i < 6; ++i) CHECK_TEXT(orders[i].c_str(), tabOrder(showPage(sheet, i)).c_str());
}

// Every cell's text fits its column, and the columns fit the list.
void checkColumnsFit(const PanelProcess& panel, HWND list, int columns) {
  RECT area;
  GetClientRect(list, &area);
  int total = 0;
  for (int c = 0; c < columns; ++c) {
    int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0));
    total += width;
    for (int row = 0; row < listRows(list); ++row) {
      std::string text = listCell(panel, list, row, c);
      int needed = listTextWidth(panel, list, text);
      if (needed + 6 > width) printf("    column %d (%d px) cuts \"%s\" (%d px)\n", c, width, text.c_str(), needed);
      CHECK(needed + 6 <= width);
    }
  }
  CHECK(total <= area.right);
}

// The list shows whole rows: below its header, the rows a page holds fill
// the list exactly (a part-row would leave a remainder).
void checkWholeRows(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  RECT area, top;
  GetClientRect(list, &area);
  GetWindowRect(header, &top);
  int rows = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  int below = area.bottom - (top.bottom - top.top);
  int rowHeight = rows > 0 ? below / rows : 0;
  printf("    list: %d px below the header, %d rows of %d px\n", below, rows, rowHeight);
  CHECK(rows > 0 && below == rows * rowHeight);
}

void checkAdapter(const PanelProcess& panel, HWND sheet, const Shots* shots) {
  HWND page = showPage(sheet, kAdapter);
  HWND devices = GetDlgItem(page, IDC_DEVICES);
  CHECK_U32(2, listRows(devices));
  CHECK_TEXT("\\\\.\\Display1", listCell(panel, devices, 0, 0).c_str());
  CHECK_TEXT("primary", listCell(panel, devices, 0, 2).c_str());
  CHECK_TEXT("\\\\.\\Display2", listCell(panel, devices, 1, 0).c_str());
  CHECK_TEXT("Reference Display Adapter (Secondary)", listCell(panel, devices, 1, 1).c_str());
  CHECK_TEXT("attached", listCell(panel, devices, 1, 2).c_str());
  checkColumnsFit(panel, devices, 3);
  checkWholeRows(devices);
  HWND facts = GetDlgItem(page, IDC_FACTS);
  CHECK(controlEnabled(page, IDC_FACTS));
  CHECK_U32(19, listRows(facts));
  CHECK_TEXT("8889", listCell(panel, facts, 0, 1).c_str());
  CHECK(listCell(panel, facts, 1, 1) != "");
  checkColumnsFit(panel, facts, 2);
  checkWholeRows(facts);
  CHECK_TEXT("The driver does not say what its unnamed texts and numbers mean.",
             controlText(page, IDC_FACTS_NOTE).c_str());
  if (shots) shootSheet(sheet, *shots, "adapter");
}

// The rates of 1024x768x16: 85 Hz applied and kept.
void checkRefresh(const PanelProcess& panel, HWND sheet, const Shots* shots) {
  HWND page = showPage(sheet, kRefresh);
  CHECK(controlEnabled(page, IDC_RATES));
  CHECK_U32(5, comboCount(page, IDC_RATES));
  const char* const rates[] = {"Adapter default", "Optimal", "60 Hz", "75 Hz", "85 Hz"};
  for (int i = 0; i < 5; ++i) CHECK_TEXT(rates[i], comboItem(page, IDC_RATES, i).c_str());
  CHECK_U32(3, comboSelection(page, IDC_RATES));
  CHECK_TEXT("75 Hz", controlText(page, IDC_RATE_IN_EFFECT).c_str());
  CHECK_TEXT("75 Hz", controlText(page, IDC_STORED).c_str());
  CHECK(controlEnabled(page, IDC_RATE_RESET));
  if (shots) shootSheet(sheet, *shots, "refresh");
  chooseCombo(page, IDC_RATES, 4);
  CHECK(applyEnabled(sheet));
  applyAndAnswer(panel, sheet, shots, IDYES, nullptr);
  CHECK_TEXT("The new settings are kept.", controlText(page, IDC_RESULT).c_str());
  CHECK_TEXT("85 Hz", controlText(page, IDC_RATE_IN_EFFECT).c_str());
  CHECK_TEXT("85 Hz", controlText(page, IDC_STORED).c_str());
  CHECK(!applyEnabled(sheet));
}

// Where the trackbar draws its thumb: the middle of the channel for a
// position half-way along the range.
void checkThumbCentred(const PanelProcess& panel, HWND page, int id) {
  HWND trackbar = GetDlgItem(page, id);
  RECT thumb = controlRect(panel, trackbar, TBM_GETTHUMBRECT);
  RECT channel = controlRect(panel, trackbar, TBM_GETCHANNELRECT);
  LONG offset = (thumb.left + thumb.right) / 2 - (channel.left + channel.right) / 2;
  printf("    trackbar %d: thumb %ld..%ld, channel %ld..%ld\n", id, thumb.left, thumb.right, channel.left,
         channel.right);
  CHECK(channel.right - channel.left > 20);
  CHECK(offset >= -3 && offset <= 3);
}

// The Settings page's monitor, as the screen shows it: the pictured
// desktop (the box of the desktop's colour, 0 128 128 in the tests' look)
// has the proportions of the mode the slider chose, and the window on it
// (white) is 320 by 240 of its pixels, so it shrinks as the resolution grows.
void checkPreviewShows(HWND sheet, HWND page) {
  std::string chosen = controlText(page, IDC_RESOLUTION_TEXT);
  unsigned width = 0, height = 0;
  CHECK(sscanf(chosen.c_str(), "%u by %u pixels", &width, &height) == 2 && width > 0 && height > 0);
  if (!width || !height) return;
  HWND preview = GetDlgItem(page, IDC_PREVIEW);
  CHECK(preview != nullptr);
  if (!preview) return;
  RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Picture picture;
  CHECK(capture(sheet, picture));
  RECT frame, control, in;
  GetWindowRect(sheet, &frame);
  GetWindowRect(preview, &control);
  RECT inPage;
  GetWindowRect(page, &inPage);
  CHECK(control.left >= inPage.left && control.top >= inPage.top && control.right <= inPage.right &&
        control.bottom <= inPage.bottom);
  OffsetRect(&control, -frame.left, -frame.top);
  RECT desktop = bounds(picture, control, RGB(0, 128, 128));
  LONG w = desktop.right - desktop.left, h = desktop.bottom - desktop.top;
  in = {desktop.left, desktop.top, desktop.right, desktop.bottom};
  RECT window = bounds(picture, in, RGB(255, 255, 255));
  LONG ww = window.right - window.left;
  printf("    preview of %s: desktop %ldx%ld px in a %ldx%ld control, window %ld px wide\n", chosen.c_str(), w, h,
         control.right - control.left, control.bottom - control.top, ww);
  CHECK(h > 20);
  // Within a pixel either way of the mode's proportions.
  CHECK(h > 0 && w * static_cast<LONG>(height) >= (h - 1) * static_cast<LONG>(width) &&
        w * static_cast<LONG>(height) <= (h + 1) * static_cast<LONG>(width));
  // The window's frame is black: its white client is two pixels narrower.
  LONG expected = 320 * w / static_cast<LONG>(width) - 2;
  CHECK(ww >= expected - 2 && ww <= expected + 2);
}

// Every resolution the slider offers, shown before it is applied; the
// slider left where it was (nothing to apply).
void checkPreview(HWND sheet, HWND page) {
  LONG start = trackbarValue(page, IDC_RESOLUTION, TBM_GETPOS);
  LONG last = trackbarValue(page, IDC_RESOLUTION, TBM_GETRANGEMAX);
  for (LONG position = 0; position <= last; ++position) {
    moveTrackbar(page, IDC_RESOLUTION, position);
    checkPreviewShows(sheet, page);
  }
  moveTrackbar(page, IDC_RESOLUTION, start);
  checkPreviewShows(sheet, page);
}

void checkPages(const PanelProcess& panel, HWND sheet, const Shots* shots) {
  HWND page = showPage(sheet, kSettings);
  CHECK_TEXT("1024 by 768, High Colour (16 bit)", controlText(page, IDC_MODE_IN_EFFECT).c_str());
  checkPreview(sheet, page);
  if (shots) shootSheet(sheet, *shots, "settings");
  page = showPage(sheet, kScreenArea);
  CHECK(controlEnabled(page, IDC_SIZES));
  CHECK(SendDlgItemMessageA(page, IDC_SIZES, LB_GETCOUNT, 0, 0) > 0);
  if (shots) shootSheet(sheet, *shots, "viewport");
  page = showPage(sheet, kMonitor);
  for (int p = 0; p < 2; ++p) CHECK(controlEnabled(page, IDC_PAIR_FIRST(p)));
  if (shots) shootSheet(sheet, *shots, "monitor");
  page = showPage(sheet, kColour);
  // The channels start linked; each one shows the identity ramp.
  CHECK_TEXT("All three (linked)", comboItem(page, IDC_CHANNEL, comboSelection(page, IDC_CHANNEL)).c_str());
  for (int choice = 0; choice < 4; ++choice) {
    chooseCombo(page, IDC_CHANNEL, choice);
    CHECK(controlEnabled(page, IDC_GAMMA));
    CHECK_U32(100, trackbarValue(page, IDC_GAMMA, TBM_GETPOS));
    CHECK_U32(-50, trackbarValue(page, IDC_BRIGHTNESS, TBM_GETRANGEMIN));
    CHECK_U32(50, trackbarValue(page, IDC_BRIGHTNESS, TBM_GETRANGEMAX));
    CHECK_U32(0, trackbarValue(page, IDC_BRIGHTNESS, TBM_GETPOS));
  }
  chooseCombo(page, IDC_CHANNEL, 0);
  CHECK(!applyEnabled(sheet));
  checkThumbCentred(panel, page, IDC_BRIGHTNESS);
  if (shots) shootSheet(sheet, *shots, "colour");
}

// Gamma of the first channel moved and applied: said at once, no dialog.
void checkGamma(HWND sheet) {
  HWND page = showPage(sheet, kColour);
  moveTrackbar(page, IDC_GAMMA, 150);
  CHECK_TEXT("1.50", controlText(page, IDC_GAMMA_TEXT).c_str());
  CHECK(applyEnabled(sheet));
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT("The new gamma ramp is in effect.", controlText(page, IDC_RESULT).c_str());
}

// A resolution applied and left to run out: the previous mode comes back.
void checkModeRestoredWhenNotKept(const PanelProcess& panel, HWND sheet) {
  HWND page = showPage(sheet, kSettings);
  LONG position = trackbarValue(page, IDC_RESOLUTION, TBM_GETPOS);
  moveTrackbar(page, IDC_RESOLUTION, position - 1);
  std::string chosen = controlText(page, IDC_RESOLUTION_TEXT);
  printf("    resolution chosen: %s\n", chosen.c_str());
  CHECK(chosen != "1024 by 768 pixels");
  CHECK(applyEnabled(sheet));
  applyAndAnswer(panel, sheet, nullptr, 0, nullptr);
  CHECK_TEXT("The previous settings were restored: 1024 by 768, High Colour (16 bit).",
             controlText(page, IDC_RESULT).c_str());
  CHECK_TEXT("1024 by 768, High Colour (16 bit)", controlText(page, IDC_MODE_IN_EFFECT).c_str());
  CHECK(!applyEnabled(sheet));
}

// A smaller screen area, panned with the arrow keys on the pad, kept.
void checkScreenAreaKept(const PanelProcess& panel, HWND sheet) {
  HWND page = showPage(sheet, kScreenArea);
  HWND sizes = GetDlgItem(page, IDC_SIZES);
  SendMessageA(sizes, LB_SETCURSEL, 1, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SIZES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
  HWND pad = GetDlgItem(page, IDC_PAN);
  pressKey(pad, VK_RIGHT);
  pressKey(pad, VK_RIGHT);
  pressKey(pad, VK_DOWN);
  CHECK_TEXT("16, 8", controlText(page, IDC_ORIGIN_TEXT).c_str());
  CHECK(applyEnabled(sheet));
  applyAndAnswer(panel, sheet, nullptr, IDYES, nullptr);
  CHECK_TEXT("The new settings are kept.", controlText(page, IDC_RESULT).c_str());
  CHECK_TEXT("800 by 600", controlText(page, IDC_VIEWPORT_TEXT).c_str());
  CHECK_TEXT("16, 8", controlText(page, IDC_ORIGIN_TEXT).c_str());
}

// The first value of adjustment A stepped up with the arrow key of its
// spin control, applied at once.
void checkMonitorSet(HWND sheet) {
  HWND page = showPage(sheet, kMonitor);
  std::string before = controlText(page, IDC_PAIR_FIRST(0));
  pressKey(GetDlgItem(page, IDC_PAIR_FIRST(0)), VK_UP);
  std::string after = controlText(page, IDC_PAIR_FIRST(0));
  printf("    adjustment A first value: %s, then %s\n", before.c_str(), after.c_str());
  CHECK_U32(atol(before.c_str()) + 1, atol(after.c_str()));
  CHECK(applyEnabled(sheet));
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT("The monitor adjustments were set.", controlText(page, IDC_RESULT).c_str());
  CHECK_TEXT(after.c_str(), controlText(page, IDC_PAIR_FIRST(0)).c_str());
}

// Reset waits for Apply, which then does it.
void checkRefreshReset(HWND sheet) {
  HWND page = showPage(sheet, kRefresh);
  click(page, IDC_RATE_RESET);
  CHECK_STARTS("Reset is pending: Apply or OK removes", controlText(page, IDC_RESULT));
  CHECK(applyEnabled(sheet));
  click(sheet, kApplyButton);
  Sleep(500);
  std::string result = controlText(page, IDC_RESULT);
  printf("    reset: %s\n", result.c_str());
  CHECK_STARTS("Reset removed the monitor geometry stored for this mode and applied ", result);
  CHECK(!applyEnabled(sheet));
}

}  // namespace
}  // namespace panel_test

using namespace panel_test;

// The default machine: every page answers; 85 Hz kept, a gamma applied, OK.
WINE_CASE(machine, "<kvpanel_machine exe> <machine folders> [screenshot folder]") {
  if (argc < 2) return SKIP("usage: machine <kvpanel_machine exe> <machine folders> [screenshot folder]");
  Shots shots{argc > 2 ? argv[2] : ""};
  const Shots* taken = shots.folder.empty() ? nullptr : &shots;
  std::string folder = machineFolder(argv[1], "default");
  CHECK_TEXT("1024x768x16 75 Hz", modeInEffect(folder, 0).c_str());
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  checkBanners(sheet, kPrimaryBanner);
  checkTabOrder(sheet);
  checkAdapter(panel, sheet, taken);
  checkPages(panel, sheet, taken);
  checkRefresh(panel, sheet, taken);
  checkGamma(sheet);
  clickLater(sheet, IDOK);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT("1024x768x16 85 Hz", modeInEffect(folder, 0).c_str());
  std::string state = registryOf(folder);
  // Kind 2 keeps the rate in the mode's key, written from a zero-filled
  // 16-byte buffer; the driver's "Default" keeps the rate it had.
  std::string modeKey = section(state, std::string(kDriverKey) + "\\Modes\\16\\1024,768");
  CHECK_CONTAINS(modeKey, "\"RefreshRate\"=hex(1):38,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\r\n");
  CHECK_CONTAINS(section(state, std::string(kDriverKey) + "\\Default"), "\"RefreshRate\"=\"75\"\r\n");
}

// The other changes, then Cancel: what was applied stays, nothing else.
WINE_CASE(machine_changes, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_changes <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  checkModeRestoredWhenNotKept(panel, sheet);
  checkScreenAreaKept(panel, sheet);
  checkMonitorSet(sheet);
  checkRefreshReset(sheet);
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT("1024x768x16 75 Hz", modeInEffect(folder, 0).c_str());
  std::string state = registryOf(folder);
  // The screen area kept: "vpd0,800,600" in the driver's "Default" key, from
  // a zero-filled 64-byte buffer.
  std::string stored = section(state, std::string(kDriverKey) + "\\Default");
  CHECK_CONTAINS(stored, "\"KVDrvViewportSize\"=hex(1):76,70,64,30,2c,38,30,30,2c,36,30,30,00,00,00,00,\\\r\n");
  CHECK_CONTAINS(stored, "\"RefreshRate\"=\"75\"\r\n");
}

// The other presets: what the banner and the Adapter page say on each.
WINE_CASE(machine_presets, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_presets <kvpanel_machine exe> <machine folders>");
  struct Preset {
    const char* name;
    const char* banner;
    int devices;
    const char* firstDevice;
    const char* kind;
  } presets[] = {
      {"win95", "Settings of Display (", 1, "Display", "8889"},
      {"nodriver", "The display driver does not answer KVHAL.", 2, "\\\\.\\Display1", "none"},
  };
  for (const Preset& preset : presets) {
    printf("    preset %s\n", preset.name);
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0], machineArguments(machineFolder(argv[1], preset.name)));
    if (!sheet) return;
    checkBanners(sheet, preset.banner);
    HWND devices = GetDlgItem(showPage(sheet, kAdapter), IDC_DEVICES);
    CHECK_U32(preset.devices, listRows(devices));
    CHECK_TEXT(preset.firstDevice, listCell(panel, devices, 0, 0).c_str());
    CHECK_TEXT(preset.kind, listCell(panel, GetDlgItem(showPage(sheet, kAdapter), IDC_FACTS), 0, 1).c_str());
    clickLater(sheet, IDCANCEL);
    CHECK_U32(0, panel.wait(15000));
  }
}

// Fail-safe boot: the banner says so and the driver's changes are disabled.
WINE_CASE(machine_failsafe, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_failsafe <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "failsafe");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  checkBanners(sheet, kFailSafeBanner);
  HWND page = showPage(sheet, kColour);
  CHECK(!controlEnabled(page, IDC_GAMMA));
  CHECK_TEXT("", controlText(page, IDC_GAMMA_TEXT).c_str());  // nothing was read
  CHECK_TEXT("The gamma ramp is not read in fail-safe boot, and it cannot be changed.",
             controlText(page, IDC_GAMMA_NOTE).c_str());
  page = showPage(sheet, kMonitor);
  for (int p = 0; p < 2; ++p) {
    CHECK_TEXT("", controlText(page, IDC_PAIR_FIRST(p)).c_str());
    CHECK_TEXT("not read in fail-safe boot", controlText(page, IDC_PAIR_INFO(p)).c_str());
  }
  // Reset, applied: the stored rates are cleared, and the page says so
  // instead of the rate the system's settings still name.
  page = showPage(sheet, kRefresh);
  CHECK(!controlEnabled(page, IDC_RATES));
  CHECK_TEXT("75 Hz", controlText(page, IDC_STORED).c_str());
  CHECK_TEXT("not read in fail-safe boot", controlText(page, IDC_RATE_IN_EFFECT).c_str());
  clickLater(page, IDC_RATE_RESET);  // posted: a Reset that asked at once would hold this program
  Sleep(500);
  CHECK_STARTS("Reset is pending: Apply or OK clears the stored refresh rates", controlText(page, IDC_RESULT));
  clickLater(sheet, kApplyButton);
  HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 10000, sheet);
  CHECK(box != nullptr);
  if (!box) return;
  CHECK_STARTS("The stored refresh rates and monitor geometry were cleared.", controlText(box, 0xFFFF));
  clickLater(box, IDNO);  // no restart
  CHECK(waitUntilGone(box, 5000));
  Sleep(500);
  CHECK_TEXT("cleared by Reset (Adapter default once Windows restarts)", controlText(page, IDC_STORED).c_str());
  CHECK(!applyEnabled(sheet));
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT("1024x768x16 75 Hz", modeInEffect(folder, 0).c_str());
  CHECK_CONTAINS(section(registryOf(folder), std::string(kDriverKey) + "\\Default"), "\"RefreshRate\"=\"0\"\r\n");
}

namespace panel_test {
namespace {

// Takes 1024x768x16 at 85 Hz off the first display's list in machine.json
// (as a user may edit it): the driver's mode key still offers 85 Hz, and
// Windows refuses a mode it does not list.
bool unlist85Hz(const std::string& folder) {
  std::string path = folder + "\\machine.json";
  nlohmann::json description = nlohmann::json::parse(fileText(path), nullptr, false);
  if (!description.is_object()) return false;
  nlohmann::json& modes = description["displays"][0]["modes"];
  const nlohmann::json unlisted = {{"width", 1024}, {"height", 768}, {"bitsPerPixel", 16}, {"refresh", 85}};
  size_t before = modes.size();
  for (size_t i = modes.size(); i-- > 0;)
    if (modes[i] == unlisted) modes.erase(i);
  return modes.size() + 1 == before && writeText(path, description.dump(2) + "\n");
}

// The registry text without the sections under HKEY_LOCAL_MACHINE\Software
// (where the library records the last display opened).
std::string withoutSoftwareKeys(std::string text) {
  const std::string start = "[HKEY_LOCAL_MACHINE\\Software";
  for (size_t at; (at = text.find(start)) != std::string::npos;) {
    size_t end = text.find("\r\n[", at + 1);
    text.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  return text;
}

}  // namespace
}  // namespace panel_test

// A rate Windows refuses: said in words; the mode in effect stays, and the
// registry differs only in the choice the library recorded before asking.
WINE_CASE(machine_refused, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_refused <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  CHECK(unlist85Hz(folder));
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  std::string registryBefore = registryOf(folder);
  HWND page = showPage(sheet, kRefresh);
  CHECK_TEXT("85 Hz", comboItem(page, IDC_RATES, 4).c_str());
  chooseCombo(page, IDC_RATES, 4);
  CHECK(applyEnabled(sheet));
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT("Windows refused 85 Hz; the display was not changed. The stored choice is 75 Hz again.",
             controlText(page, IDC_RESULT).c_str());
  CHECK_TEXT("75 Hz", controlText(page, IDC_RATE_IN_EFFECT).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT("1024x768x16 75 Hz", modeInEffect(folder, 0).c_str());
  // The library records the choice in the mode key before Windows is asked;
  // the panel puts the previous choice back after the refusal, so that value
  // is all that changed in the registry, and it names the rate in effect.
  std::string key = std::string(kDriverKey) + "\\Modes\\16\\1024,768";
  std::string registryAfter = registryOf(folder);
  std::string keyBefore = section(registryBefore, key), keyAfter = section(registryAfter, key);
  printf("before:\n%s\nafter:\n%s\n", keyBefore.c_str(), keyAfter.c_str());
  CHECK_CONTAINS(keyAfter, "\"RefreshRate\"=hex(1):37,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\r\n");
  CHECK(!keyBefore.empty() && !contains(keyBefore, "38,35"));
  std::string expected = registryBefore;
  if (!keyBefore.empty()) expected.replace(expected.find(keyBefore), keyBefore.size(), keyAfter);
  // Besides the last display opened, which every session records.
  CHECK(contains(registryAfter, "\"LastDisplayNode\"="));
  CHECK(withoutSoftwareKeys(registryAfter) == withoutSoftwareKeys(expected));
}

namespace panel_test {
namespace {

// The other window of the panel titled like the sheet: a message box over it.
HWND waitForBox(const PanelProcess& panel, HWND sheet) {
  HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 10000, sheet);
  CHECK(box != nullptr);
  return box;
}

void typeInto(HWND page, int id, const char* text) {
  SendMessageA(GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  Sleep(100);
}

}  // namespace
}  // namespace panel_test

// Pending changes on the Monitor and Colour pages, then a resolution that is
// not kept: the mode comes back and nothing else does; the other pages'
// changes are applied. While the dialog asks, the page says the new mode is
// in effect; a later edit clears the line that said a change was kept.
WINE_CASE(machine_keep_no, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_keep_no <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  HWND monitor = showPage(sheet, kMonitor);
  std::string before = controlText(monitor, IDC_PAIR_FIRST(0));
  pressKey(GetDlgItem(monitor, IDC_PAIR_FIRST(0)), VK_UP);
  pressKey(GetDlgItem(monitor, IDC_PAIR_FIRST(0)), VK_UP);
  std::string raised = std::to_string(atol(before.c_str()) + 2);
  CHECK_TEXT(raised.c_str(), controlText(monitor, IDC_PAIR_FIRST(0)).c_str());
  HWND colour = showPage(sheet, kColour);
  moveTrackbar(colour, IDC_GAMMA, 130);
  HWND settings = showPage(sheet, kSettings);
  LONG position = trackbarValue(settings, IDC_RESOLUTION, TBM_GETPOS);
  moveTrackbar(settings, IDC_RESOLUTION, position - 1);
  CHECK_TEXT("800 by 600 pixels", controlText(settings, IDC_RESOLUTION_TEXT).c_str());
  clickLater(sheet, kApplyButton);
  HWND keep = waitForDialog(panel, KVPANEL_KEEP_TITLE, 10000);
  CHECK(keep != nullptr);
  if (!keep) return;
  CHECK_TEXT("800 by 600, High Colour (16 bit)", controlText(settings, IDC_MODE_IN_EFFECT).c_str());
  clickLater(keep, IDNO);
  CHECK(waitUntilGone(keep, 5000));
  Sleep(800);
  CHECK_TEXT("The previous settings were restored: 1024 by 768, High Colour (16 bit).",
             controlText(settings, IDC_RESULT).c_str());
  CHECK_TEXT("1024 by 768, High Colour (16 bit)", controlText(settings, IDC_MODE_IN_EFFECT).c_str());
  CHECK(!applyEnabled(sheet));
  monitor = showPage(sheet, kMonitor);
  CHECK_TEXT(raised.c_str(), controlText(monitor, IDC_PAIR_FIRST(0)).c_str());
  CHECK_TEXT("The monitor adjustments were set.", controlText(monitor, IDC_RESULT).c_str());
  colour = showPage(sheet, kColour);
  CHECK_TEXT("1.30", controlText(colour, IDC_GAMMA_TEXT).c_str());
  CHECK_TEXT("The new gamma ramp is in effect.", controlText(colour, IDC_RESULT).c_str());
  chooseCombo(colour, IDC_CHANNEL, 3);  // the blue channel, linked with the others
  CHECK_TEXT("1.30", controlText(colour, IDC_GAMMA_TEXT).c_str());
  CHECK(!applyEnabled(sheet));

  HWND refresh = showPage(sheet, kRefresh);
  chooseCombo(refresh, IDC_RATES, 4);
  applyAndAnswer(panel, sheet, nullptr, IDYES, nullptr);
  CHECK_TEXT("The new settings are kept.", controlText(refresh, IDC_RESULT).c_str());
  chooseCombo(refresh, IDC_RATES, 2);
  CHECK_TEXT("", controlText(refresh, IDC_RESULT).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT("1024x768x16 85 Hz", modeInEffect(folder, 0).c_str());
}

// The keyboard alone: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn
// the pages; after Apply and the keep-or-restore dialog the focus is back
// on the slider, Tab moves on and Esc closes the sheet.
WINE_CASE(machine_keyboard, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_keyboard <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  bringToFront(sheet);
  CHECK_U32(kAdapter, shownPage(sheet));
  typeKey(VK_TAB, {VK_CONTROL});
  CHECK_U32(kSettings, shownPage(sheet));
  typeKey(VK_TAB, {VK_CONTROL});
  CHECK_U32(kRefresh, shownPage(sheet));
  typeKey(VK_TAB, {VK_CONTROL, VK_SHIFT});
  CHECK_U32(kSettings, shownPage(sheet));
  typeKey(VK_NEXT, {VK_CONTROL});
  CHECK_U32(kRefresh, shownPage(sheet));
  typeKey(VK_PRIOR, {VK_CONTROL});
  CHECK_U32(kSettings, shownPage(sheet));
  typeKey(VK_PRIOR, {VK_CONTROL});
  CHECK_U32(kAdapter, shownPage(sheet));
  typeKey(VK_PRIOR, {VK_CONTROL});
  CHECK_U32(kColour, shownPage(sheet));
  typeKey(VK_NEXT, {VK_CONTROL});
  typeKey(VK_NEXT, {VK_CONTROL});
  HWND page = currentPage(sheet);
  CHECK_U32(kSettings, shownPage(sheet));
  HWND slider = GetDlgItem(page, IDC_RESOLUTION);
  typeKey('D', {VK_MENU});
  CHECK(focusOf(sheet) == slider);
  typeKey(VK_LEFT);
  CHECK_TEXT("800 by 600 pixels", controlText(page, IDC_RESOLUTION_TEXT).c_str());
  typeKey('A', {VK_MENU});
  HWND keep = waitForDialog(panel, KVPANEL_KEEP_TITLE, 10000);
  CHECK(keep != nullptr);
  if (!keep) return;
  typeKey('Y', {VK_MENU});
  CHECK(waitUntilGone(keep, 5000));
  Sleep(800);
  CHECK_TEXT("The new settings are kept.", controlText(page, IDC_RESULT).c_str());
  CHECK(focusOf(sheet) == slider);
  typeKey(VK_TAB);
  CHECK(focusOf(sheet) == GetDlgItem(page, IDC_DEPTH));
  typeKey(VK_ESCAPE);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT("800x600x16 75 Hz", modeInEffect(folder, 0).c_str());
}

// The geometry values take the library's 32-bit numbers; a value stepped
// up moves from where it is, the other stays; text that is no number is
// refused on the page and by Apply.
WINE_CASE(machine_monitor, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_monitor <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  HWND page = showPage(sheet, kMonitor);
  std::string second = controlText(page, IDC_PAIR_SECOND(0));
  typeInto(page, IDC_PAIR_FIRST(0), "99999");
  CHECK(applyEnabled(sheet));
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT("The monitor adjustments were set.", controlText(page, IDC_RESULT).c_str());
  CHECK_TEXT("99999", controlText(page, IDC_PAIR_FIRST(0)).c_str());
  pressKey(GetDlgItem(page, IDC_PAIR_FIRST(0)), VK_UP);
  CHECK_TEXT("100000", controlText(page, IDC_PAIR_FIRST(0)).c_str());
  CHECK_TEXT(second.c_str(), controlText(page, IDC_PAIR_SECOND(0)).c_str());
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT("100000", controlText(page, IDC_PAIR_FIRST(0)).c_str());
  typeInto(page, IDC_PAIR_SECOND(1), "abc");
  const char kNotANumber[] = "Geometry pair B, value 2 is not a whole number from -2147483648 to 2147483647.";
  CHECK_TEXT(kNotANumber, controlText(page, IDC_RESULT).c_str());
  CHECK(applyEnabled(sheet));
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT((std::string(kNotANumber) + " Nothing was set.").c_str(), controlText(page, IDC_RESULT).c_str());
  CHECK(applyEnabled(sheet));
  CHECK_TEXT("abc", controlText(page, IDC_PAIR_SECOND(1)).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  nlohmann::json saved = nlohmann::json::parse(fileText(folder + "\\machine.json"), nullptr, false);
  CHECK(saved.is_object() && saved["displays"][0]["driver"]["state"]["adjustA"]["first"] == 100000);
}

// Reset waits for Apply: with Cancel, the stored geometry and the gamma ramp
// stay as they were.
WINE_CASE(machine_reset_cancel, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_reset_cancel <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
    if (!sheet) return;
    HWND page = showPage(sheet, kMonitor);
    typeInto(page, IDC_PAIR_FIRST(0), "5");
    typeInto(page, IDC_PAIR_SECOND(0), "6");
    page = showPage(sheet, kColour);
    moveTrackbar(page, IDC_GAMMA, 150);
    clickLater(sheet, IDOK);
    CHECK_U32(0, panel.wait(15000));
  }
  std::string stored = registryOf(folder);
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  HWND page = showPage(sheet, kRefresh);
  click(page, IDC_RATE_RESET);
  CHECK_STARTS("Reset is pending", controlText(page, IDC_RESULT));
  CHECK(applyEnabled(sheet));
  page = showPage(sheet, kColour);
  CHECK_TEXT("1.50", controlText(page, IDC_GAMMA_TEXT).c_str());
  click(page, IDC_GAMMA_RESET);
  CHECK_TEXT("1.00", controlText(page, IDC_GAMMA_TEXT).c_str());
  CHECK_STARTS("Reset is pending", controlText(page, IDC_RESULT));
  page = showPage(sheet, kMonitor);
  CHECK_TEXT("5", controlText(page, IDC_PAIR_FIRST(0)).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK(withoutSoftwareKeys(registryOf(folder)) == withoutSoftwareKeys(stored));
  PanelProcess again;
  sheet = startPanel(again, argv[0], machineArguments(folder));
  if (!sheet) return;
  CHECK_TEXT("1.50", controlText(showPage(sheet, kColour), IDC_GAMMA_TEXT).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, again.wait(15000));
}

// The second display, a kind-1 adapter: switching to it with a pending
// change asks first; Optimal says what it came to.
WINE_CASE(machine_display2, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_display2 <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  HWND monitor = showPage(sheet, kMonitor);
  typeInto(monitor, IDC_PAIR_FIRST(1), "12");
  HWND adapter = showPage(sheet, kAdapter);
  HWND devices = GetDlgItem(adapter, IDC_DEVICES);
  selectListRowLater(panel, devices, 1);
  HWND box = waitForBox(panel, sheet);
  if (box) {
    CHECK_STARTS("Some pages hold changes that were not applied. Show \\\\.\\Display2 instead", controlText(box, 0xFFFF));
    clickLater(box, IDNO);
    CHECK(waitUntilGone(box, 5000));
    Sleep(300);
    CHECK_STARTS(kPrimaryBanner, controlText(adapter, IDC_BANNER));
    CHECK_TEXT("12", controlText(showPage(sheet, kMonitor), IDC_PAIR_FIRST(1)).c_str());
    // Back on the first display, whichever way the panel went.
    showPage(sheet, kAdapter);
  } else {
    selectListRowLater(panel, devices, 0);
    Sleep(300);
  }
  adapter = showPage(sheet, kAdapter);
  selectListRowLater(panel, devices, 1);
  box = waitForBox(panel, sheet);
  if (box) {
    clickLater(box, IDYES);
    CHECK(waitUntilGone(box, 5000));
  }
  Sleep(300);
  CHECK_STARTS("Settings of \\\\.\\Display2", controlText(adapter, IDC_BANNER));
  CHECK(!applyEnabled(sheet));
  HWND refresh = showPage(sheet, kRefresh);
  CHECK_TEXT("Optimal", comboItem(refresh, IDC_RATES, 1).c_str());
  chooseCombo(refresh, IDC_RATES, 1);
  applyAndAnswer(panel, sheet, nullptr, IDYES, nullptr);
  CHECK_TEXT("The new settings are kept. Optimal: 60 Hz on this adapter.", controlText(refresh, IDC_RESULT).c_str());
  CHECK_TEXT("60 Hz", controlText(refresh, IDC_RATE_IN_EFFECT).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
}

namespace panel_test {
namespace {

// The sizes the Viewport page lists, as "W by H".
std::vector<std::pair<unsigned, unsigned>> listedSizes(HWND page) {
  std::vector<std::pair<unsigned, unsigned>> sizes;
  HWND list = GetDlgItem(page, IDC_SIZES);
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The wide form: across processes the 8-bit one gives only the first character.
    WCHAR wide[64] = {};
    char text[64] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 64) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    unsigned width = 0, height = 0;
    CHECK(sscanf(text, "%u by %u", &width, &height) == 2);
    sizes.push_back({width, height});
  }
  return sizes;
}

}  // namespace
}  // namespace panel_test

// An 800 by 600 mode kept: the Viewport page offers only the sizes that fit
// on its desktop (the driver also lists larger ones).
WINE_CASE(machine_viewport_fit, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_viewport_fit <kvpanel_machine exe> <machine folders>");
  std::string folder = machineFolder(argv[1], "default");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  if (!sheet) return;
  HWND page = showPage(sheet, kScreenArea);
  bool larger = false;
  for (const auto& size : listedSizes(page)) larger = larger || size.first > 800 || size.second > 600;
  CHECK(larger);  // at 1024 by 768, a size an 800 by 600 desktop cannot hold
  HWND settings = showPage(sheet, kSettings);
  moveTrackbar(settings, IDC_RESOLUTION, trackbarValue(settings, IDC_RESOLUTION, TBM_GETPOS) - 1);
  CHECK_TEXT("800 by 600 pixels", controlText(settings, IDC_RESOLUTION_TEXT).c_str());
  applyAndAnswer(panel, sheet, nullptr, IDYES, nullptr);
  CHECK_TEXT("The new settings are kept.", controlText(settings, IDC_RESULT).c_str());
  page = showPage(sheet, kScreenArea);
  std::vector<std::pair<unsigned, unsigned>> sizes = listedSizes(page);
  CHECK(!sizes.empty());
  for (const auto& size : sizes) {
    printf("    offered at 800 by 600: %u by %u\n", size.first, size.second);
    CHECK(size.first <= 800 && size.second <= 600);
  }
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
}

namespace panel_test {
namespace {

// The system's font size for programs started from now on: 96 or 120 dots
// per inch (Wine reads it when a program starts).
bool setLogPixels(DWORD dpi) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool set = RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
             ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

}  // namespace
}  // namespace panel_test

// Large fonts (120 dpi) on a 640 by 480 screen: the whole sheet, with its
// buttons, is on the screen, on every page; the screenshot is of the screen.
WINE_CASE(machine_large_fonts, "<kvpanel_machine exe> <machine folders> [screenshot folder]") {
  if (argc < 2) return SKIP("usage: machine_large_fonts <kvpanel_machine exe> <machine folders> [screenshot folder]");
  std::string folder = machineFolder(argv[1], "default");
  CHECK(setLogPixels(120));
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], machineArguments(folder));
  setLogPixels(96);
  if (!sheet) return;
  RECT screen, frame;
  GetWindowRect(GetDesktopWindow(), &screen);
  printf("    screen %ldx%ld\n", screen.right - screen.left, screen.bottom - screen.top);
  CHECK_U32(640, screen.right - screen.left);
  CHECK_U32(480, screen.bottom - screen.top);
  for (int i = 0; i < 6; ++i) {
    HWND page = showPage(sheet, i);
    GetWindowRect(sheet, &frame);
    printf("    %s: sheet %ld,%ld to %ld,%ld\n", kPageTitles[i], frame.left, frame.top, frame.right, frame.bottom);
    CHECK(frame.left >= screen.left && frame.top >= screen.top);
    CHECK(frame.right <= screen.right && frame.bottom <= screen.bottom);
    // The fonts are the large ones: the sheet is wider than at 96 dpi.
    CHECK(frame.right - frame.left > 480);
    RECT ok;
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    CHECK(ok.bottom <= screen.bottom);
    CHECK(page != nullptr);
  }
  checkPreviewShows(sheet, showPage(sheet, kSettings));
  if (argc > 2 && argv[2][0]) {
    Shots shots{argv[2]};
    SendMessageA(sheet, WM_NCACTIVATE, TRUE, 0);
    Picture picture;
    CHECK(capture(GetDesktopWindow(), picture));
    CHECK(writePpm(picture, shots.folder + "\\large-fonts.ppm"));
  }
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
}

// kvpanel_machine.exe: the panel on the real KVHal.dll bound to an emulated
// machine preset, where the reference drivers answer. Each case drives the
// pages, then closes the panel and reads the machine it leaves (the state
// file: one comment line per display with its mode in effect, then the
// registry as REGEDIT4).
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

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
      ids({IDC_LINKED, IDC_GAMMA_RESET, IDC_GAMMA(0), IDC_BRIGHTNESS(0), IDC_GAMMA(1), IDC_BRIGHTNESS(1),
           IDC_GAMMA(2), IDC_BRIGHTNESS(2)}),
  };
  for (int i = 0; i < 6; ++i) CHECK_TEXT(orders[i].c_str(), tabOrder(showPage(sheet, i)).c_str());
}

void checkAdapter(const PanelProcess& panel, HWND sheet, const Shots* shots) {
  HWND page = showPage(sheet, kAdapter);
  HWND devices = GetDlgItem(page, IDC_DEVICES);
  CHECK_U32(2, listRows(devices));
  CHECK_TEXT("\\\\.\\Display1", listCell(panel, devices, 0, 0).c_str());
  CHECK_TEXT("escape 8889", listCell(panel, devices, 0, 2).c_str());
  CHECK_TEXT("yes", listCell(panel, devices, 0, 4).c_str());
  CHECK_TEXT("\\\\.\\Display2", listCell(panel, devices, 1, 0).c_str());
  CHECK_TEXT("escape 8888", listCell(panel, devices, 1, 2).c_str());
  CHECK_TEXT("no", listCell(panel, devices, 1, 4).c_str());
  HWND facts = GetDlgItem(page, IDC_FACTS);
  CHECK(controlEnabled(page, IDC_FACTS));
  CHECK_U32(18, listRows(facts));
  CHECK(listCell(panel, facts, 0, 1) != "");
  CHECK_TEXT("", controlText(page, IDC_FACTS_NOTE).c_str());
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

void checkPages(const PanelProcess& panel, HWND sheet, const Shots* shots) {
  HWND page = showPage(sheet, kSettings);
  CHECK_TEXT("1024 by 768, High Colour (16 bit)", controlText(page, IDC_MODE_IN_EFFECT).c_str());
  if (shots) shootSheet(sheet, *shots, "settings");
  page = showPage(sheet, kScreenArea);
  CHECK(controlEnabled(page, IDC_SIZES));
  CHECK(SendDlgItemMessageA(page, IDC_SIZES, LB_GETCOUNT, 0, 0) > 0);
  if (shots) shootSheet(sheet, *shots, "screen-area");
  page = showPage(sheet, kMonitor);
  for (int p = 0; p < 2; ++p) CHECK(controlEnabled(page, IDC_PAIR_FIRST(p)));
  if (shots) shootSheet(sheet, *shots, "monitor");
  page = showPage(sheet, kColour);
  for (int c = 0; c < 3; ++c) {
    CHECK(controlEnabled(page, IDC_GAMMA(c)));
    CHECK_U32(100, trackbarValue(page, IDC_GAMMA(c), TBM_GETPOS));
    CHECK_U32(-50, trackbarValue(page, IDC_BRIGHTNESS(c), TBM_GETRANGEMIN));
    CHECK_U32(50, trackbarValue(page, IDC_BRIGHTNESS(c), TBM_GETRANGEMAX));
    CHECK_U32(0, trackbarValue(page, IDC_BRIGHTNESS(c), TBM_GETPOS));
    checkThumbCentred(panel, page, IDC_BRIGHTNESS(c));
  }
  if (shots) shootSheet(sheet, *shots, "colour");
}

// Gamma of the first channel moved and applied: said at once, no dialog.
void checkGamma(HWND sheet) {
  HWND page = showPage(sheet, kColour);
  moveTrackbar(page, IDC_GAMMA(0), 150);
  CHECK_TEXT("1.50", controlText(page, IDC_GAMMA_TEXT(0)).c_str());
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

void checkRefreshReset(HWND sheet) {
  HWND page = showPage(sheet, kRefresh);
  click(page, IDC_RATE_RESET);
  Sleep(500);
  std::string result = controlText(page, IDC_RESULT);
  printf("    reset: %s\n", result.c_str());
  CHECK_STARTS("The stored monitor geometry of this mode was removed and ", result);
}

}  // namespace
}  // namespace panel_test

using namespace panel_test;

// The default machine: every page answers; 85 Hz kept, a gamma applied, OK.
WINE_CASE(machine, "<kvpanel_machine exe> <state file> [screenshot folder]") {
  if (argc < 2) return SKIP("usage: machine <kvpanel_machine exe> <state file> [screenshot folder]");
  Shots shots{argc > 2 ? argv[2] : ""};
  const Shots* taken = shots.folder.empty() ? nullptr : &shots;
  DeleteFileA(argv[1]);
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], std::string("default ") + argv[1]);
  if (!sheet) return;
  checkBanners(sheet, kPrimaryBanner);
  checkTabOrder(sheet);
  checkAdapter(panel, sheet, taken);
  checkPages(panel, sheet, taken);
  checkRefresh(panel, sheet, taken);
  checkGamma(sheet);
  clickLater(sheet, IDOK);
  CHECK_U32(0, panel.wait(15000));
  std::string state = fileText(argv[1]);
  CHECK_CONTAINS(state, "; \\\\.\\Display1 1024x768x16 85 Hz\r\n");
  // Kind 2 keeps the rate in the mode's key, written from a zero-filled
  // 16-byte buffer; the driver's "Default" keeps the rate it had.
  std::string modeKey = section(state, std::string(kDriverKey) + "\\Modes\\16\\1024,768");
  CHECK_CONTAINS(modeKey, "\"RefreshRate\"=hex(1):38,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\r\n");
  CHECK_CONTAINS(section(state, std::string(kDriverKey) + "\\Default"), "\"RefreshRate\"=\"75\"\r\n");
}

// The other changes, then Cancel: what was applied stays, nothing else.
WINE_CASE(machine_changes, "<kvpanel_machine exe> <state file>") {
  if (argc < 2) return SKIP("usage: machine_changes <kvpanel_machine exe> <state file>");
  DeleteFileA(argv[1]);
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], std::string("default ") + argv[1]);
  if (!sheet) return;
  checkModeRestoredWhenNotKept(panel, sheet);
  checkScreenAreaKept(panel, sheet);
  checkMonitorSet(sheet);
  checkRefreshReset(sheet);
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  std::string state = fileText(argv[1]);
  printf("%s\n", state.substr(0, state.find("REGEDIT4")).c_str());
  CHECK_CONTAINS(state, "; \\\\.\\Display1 1024x768x16 75 Hz\r\n");
  // The screen area kept: "vpd0,800,600" in the driver's "Default" key, from
  // a zero-filled 64-byte buffer.
  std::string stored = section(state, std::string(kDriverKey) + "\\Default");
  CHECK_CONTAINS(stored, "\"KVDrvViewportSize\"=hex(1):76,70,64,30,2c,38,30,30,2c,36,30,30,00,00,00,00,\\\r\n");
  CHECK_CONTAINS(stored, "\"RefreshRate\"=\"75\"\r\n");
}

// The other presets: what the banner and the Adapter page say on each.
WINE_CASE(machine_presets, "<kvpanel_machine exe> <state file>") {
  if (argc < 2) return SKIP("usage: machine_presets <kvpanel_machine exe> <state file>");
  struct Preset {
    const char* name;
    const char* banner;
    int devices;
    const char* firstDevice;
    const char* kind;
  } presets[] = {
      {"win95", "Settings of Display (", 1, "Display", "escape 8889"},
      {"nodriver", "The display driver does not answer KVHAL.", 2, "\\\\.\\Display1", "none"},
  };
  for (const Preset& preset : presets) {
    printf("    preset %s\n", preset.name);
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0], std::string(preset.name) + " " + argv[1]);
    if (!sheet) return;
    checkBanners(sheet, preset.banner);
    HWND devices = GetDlgItem(showPage(sheet, kAdapter), IDC_DEVICES);
    CHECK_U32(preset.devices, listRows(devices));
    CHECK_TEXT(preset.firstDevice, listCell(panel, devices, 0, 0).c_str());
    CHECK_TEXT(preset.kind, listCell(panel, devices, 0, 2).c_str());
    clickLater(sheet, IDCANCEL);
    CHECK_U32(0, panel.wait(15000));
  }
}

// Fail-safe boot: the banner says so and the driver's changes are disabled.
WINE_CASE(machine_failsafe, "<kvpanel_machine exe> <state file>") {
  if (argc < 2) return SKIP("usage: machine_failsafe <kvpanel_machine exe> <state file>");
  DeleteFileA(argv[1]);
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], std::string("failsafe ") + argv[1]);
  if (!sheet) return;
  checkBanners(sheet, kFailSafeBanner);
  HWND page = showPage(sheet, kRefresh);
  CHECK(!controlEnabled(page, IDC_RATES));
  page = showPage(sheet, kColour);
  CHECK(!controlEnabled(page, IDC_GAMMA(0)));
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK_CONTAINS(fileText(argv[1]), "; \\\\.\\Display1 1024x768x16 75 Hz\r\n");
}

// kvpanel.exe on the real KVHal.dll under Wine, where no display driver
// answers the library's escapes: every page says so, the controls that need
// the driver are disabled, and resolution and colours work through Windows
// with the keep-or-restore dialog; OK, Cancel and Apply as in any property
// sheet. Each case starts the panel with the command line it is given (the
// panel on the real system today; later the same cases can be given a panel
// bound to an emulated machine).
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include "keyboard.h"
#include "panel_checks.h"
#include "resource.h"
#include "sheet_steps.h"

namespace panel_test {
namespace {

const char kNoDriver[] = "The display driver does not answer KVHAL.";
// Wine's display at the start of each case (the virtual desktop's size).
const char kStartMode[] = "640x480x32";

// Each page's mnemonics, with those of the sheet's buttons (Apply's "A").
const char* const kPageMnemonics[] = {"DFA", "SCA", "RSA", "SPLUWRA", "FSIEA", "ECGIA"};

void checkEveryPageSaysTheDriverDoesNotAnswer(HWND sheet) {
  CHECK_U32(6, pageCount(sheet));
  for (int i = 0; i < 6; ++i) {
    HWND page = showPage(sheet, i);
    CHECK_TEXT(kPageTitles[i], windowText(page).c_str());
    CHECK_STARTS(kNoDriver, controlText(page, IDC_BANNER));
    CHECK_TEXT("", controlText(page, IDC_RESULT).c_str());
    std::string letters = mnemonics(sheet, page);
    CHECK_TEXT(kPageMnemonics[i], letters.c_str());
    CHECK_TEXT("", repeated(letters).c_str());  // Alt+letter reaches one control
  }
}

void checkAdapter(const PanelProcess& panel, HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kAdapter);
  HWND devices = GetDlgItem(page, IDC_DEVICES);
  CHECK_U32(1, listRows(devices));
  CHECK_TEXT("\\\\.\\DISPLAY1", listCell(panel, devices, 0, 0).c_str());
  CHECK_TEXT("Wine Adapter", listCell(panel, devices, 0, 1).c_str());
  CHECK_TEXT("primary", listCell(panel, devices, 0, 2).c_str());
  HWND facts = GetDlgItem(page, IDC_FACTS);
  CHECK_U32(19, listRows(facts));
  CHECK_TEXT("Escape it answers", listCell(panel, facts, 0, 0).c_str());
  CHECK_TEXT("none", listCell(panel, facts, 0, 1).c_str());
  CHECK_TEXT("Description", listCell(panel, facts, 1, 0).c_str());
  CHECK_TEXT("", listCell(panel, facts, 1, 1).c_str());
  CHECK_TEXT("Memory (MB)", listCell(panel, facts, 2, 0).c_str());
  CHECK(!controlEnabled(page, IDC_FACTS));
  CHECK_TEXT(std::to_string(IDC_DEVICES).c_str(), tabOrder(page).c_str());  // the facts are disabled
  CHECK_TEXT("The driver does not answer: no driver facts.", controlText(page, IDC_FACTS_NOTE).c_str());
  CHECK(!applyEnabled(sheet));
  shootSheet(sheet, shots, "adapter");
}

// Wine lists nine resolutions (320x200 to 1024x768) at 8, 16 and 32 bits.
void checkSettingsShown(HWND page, int position, const char* resolution, const char* inEffect) {
  CHECK(controlEnabled(page, IDC_RESOLUTION));
  CHECK(controlEnabled(page, IDC_DEPTH));
  CHECK_U32(0, trackbarValue(page, IDC_RESOLUTION, TBM_GETRANGEMIN));
  CHECK_U32(8, trackbarValue(page, IDC_RESOLUTION, TBM_GETRANGEMAX));
  CHECK_U32(position, trackbarValue(page, IDC_RESOLUTION, TBM_GETPOS));
  CHECK_TEXT(resolution, controlText(page, IDC_RESOLUTION_TEXT).c_str());
  CHECK_TEXT(inEffect, controlText(page, IDC_MODE_IN_EFFECT).c_str());
}

void checkSettings(HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kSettings);
  checkSettingsShown(page, 5, "640 by 480 pixels", "640 by 480, True Colour (32 bit)");
  CHECK_U32(3, comboCount(page, IDC_DEPTH));
  CHECK_TEXT("256 Colours", comboItem(page, IDC_DEPTH, 0).c_str());
  CHECK_TEXT("High Colour (16 bit)", comboItem(page, IDC_DEPTH, 1).c_str());
  CHECK_TEXT("True Colour (32 bit)", comboItem(page, IDC_DEPTH, 2).c_str());
  CHECK_U32(2, comboSelection(page, IDC_DEPTH));
  CHECK_TEXT((std::to_string(IDC_RESOLUTION) + " " + std::to_string(IDC_DEPTH)).c_str(), tabOrder(page).c_str());
  shootSheet(sheet, shots, "settings");

  // The arrow keys move the slider; back where it was, nothing is left to apply.
  HWND slider = GetDlgItem(page, IDC_RESOLUTION);
  pressKey(slider, VK_RIGHT);
  CHECK_TEXT("768 by 576 pixels", controlText(page, IDC_RESOLUTION_TEXT).c_str());
  CHECK(applyEnabled(sheet));
  pressKey(slider, VK_LEFT);
  CHECK_TEXT("640 by 480 pixels", controlText(page, IDC_RESOLUTION_TEXT).c_str());
  CHECK(!applyEnabled(sheet));
}

void checkModeChanges(const PanelProcess& panel, HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kSettings);
  moveTrackbar(page, IDC_RESOLUTION, 7);
  CHECK_TEXT("800 by 600 pixels", controlText(page, IDC_RESOLUTION_TEXT).c_str());
  CHECK(applyEnabled(sheet));

  // Let the countdown run out: the previous mode comes back.
  applyAndAnswer(panel, sheet, &shots, 0, "800x600x32");
  CHECK_TEXT(kStartMode, currentMode().c_str());
  CHECK_TEXT("The previous settings were restored: 640 by 480, True Colour (32 bit).",
             controlText(page, IDC_RESULT).c_str());
  checkSettingsShown(page, 5, "640 by 480 pixels", "640 by 480, True Colour (32 bit)");
  CHECK(!applyEnabled(sheet));

  // Keep it.
  moveTrackbar(page, IDC_RESOLUTION, 7);
  applyAndAnswer(panel, sheet, nullptr, IDYES, "800x600x32");
  CHECK_TEXT("800x600x32", currentMode().c_str());
  CHECK_TEXT("The new settings are kept.", controlText(page, IDC_RESULT).c_str());
  checkSettingsShown(page, 7, "800 by 600 pixels", "800 by 600, True Colour (32 bit)");
  CHECK(!applyEnabled(sheet));

  // Another colour depth, then No: restored at once. (Wine's virtual
  // desktop accepts the change but keeps drawing at 32 bits.)
  chooseCombo(page, IDC_DEPTH, 1);
  CHECK(applyEnabled(sheet));
  applyAndAnswer(panel, sheet, nullptr, IDNO, "800x600x");
  CHECK_TEXT("800x600x32", currentMode().c_str());
  CHECK_TEXT("The previous settings were restored: 800 by 600, True Colour (32 bit).",
             controlText(page, IDC_RESULT).c_str());
  CHECK_U32(2, comboSelection(page, IDC_DEPTH));

  // Back to the start.
  moveTrackbar(page, IDC_RESOLUTION, 5);
  applyAndAnswer(panel, sheet, nullptr, IDYES, kStartMode);
  CHECK_TEXT(kStartMode, currentMode().c_str());
}

void checkRefresh(HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kRefresh);
  CHECK(!controlEnabled(page, IDC_RATES));
  CHECK_U32(0, comboCount(page, IDC_RATES));
  CHECK(!controlEnabled(page, IDC_RATE_RESET));
  CHECK_TEXT("640 by 480, True Colour (32 bit)", controlText(page, IDC_RATE_MODE).c_str());
  CHECK_TEXT("not reported", controlText(page, IDC_STORED).c_str());
  CHECK_TEXT("not reported", controlText(page, IDC_RATE_IN_EFFECT).c_str());
  CHECK_TEXT("The driver does not answer: refresh rates are not available.", controlText(page, IDC_RATE_NOTE).c_str());
  shootSheet(sheet, shots, "refresh");
}

void checkScreenArea(HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kScreenArea);
  CHECK(!controlEnabled(page, IDC_SIZES));
  CHECK_U32(0, SendDlgItemMessageA(page, IDC_SIZES, LB_GETCOUNT, 0, 0));
  const int panning[] = {IDC_PAN, IDC_PAN_LEFT, IDC_PAN_RIGHT, IDC_PAN_UP, IDC_PAN_DOWN};
  for (int id : panning) CHECK(!controlEnabled(page, id));
  CHECK_TEXT("640 by 480", controlText(page, IDC_VIEWPORT_TEXT).c_str());  // the mode's size
  CHECK_TEXT("not reported", controlText(page, IDC_ORIGIN_TEXT).c_str());
  CHECK_TEXT("The driver does not answer: the screen area cannot be changed.", controlText(page, IDC_AREA_NOTE).c_str());
  shootSheet(sheet, shots, "viewport");
}

void checkMonitor(HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kMonitor);
  for (int p = 0; p < 2; ++p) {
    const int controls[] = {IDC_PAIR_FIRST(p), IDC_PAIR_FIRST_SPIN(p), IDC_PAIR_SECOND(p), IDC_PAIR_SECOND_SPIN(p)};
    for (int id : controls) CHECK(!controlEnabled(page, id));
    CHECK_TEXT("not reported", controlText(page, IDC_PAIR_INFO(p)).c_str());
  }
  std::string description = controlText(page, IDC_MONITOR_DESC);
  CHECK(description == "The registry does not describe the monitor." ||
        description == "The monitor's registry entry lists no modes.");
  CHECK_TEXT("not known", controlText(page, IDC_MONITOR_MAX).c_str());
  CHECK_TEXT("The driver does not answer: no monitor adjustments.", controlText(page, IDC_MONITOR_NOTE).c_str());
  shootSheet(sheet, shots, "monitor");
}

void checkColour(HWND sheet, const Shots& shots) {
  HWND page = showPage(sheet, kColour);
  CHECK(!controlEnabled(page, IDC_GAMMA));
  CHECK(!controlEnabled(page, IDC_BRIGHTNESS));
  // Nothing was read, so no value is shown.
  CHECK_TEXT("", controlText(page, IDC_GAMMA_TEXT).c_str());
  CHECK_TEXT("", controlText(page, IDC_BRIGHTNESS_TEXT).c_str());
  CHECK(!controlEnabled(page, IDC_CHANNEL));
  CHECK(!controlEnabled(page, IDC_GAMMA_RESET));
  CHECK_TEXT("The driver does not answer: the gamma ramp cannot be changed.", controlText(page, IDC_GAMMA_NOTE).c_str());
  shootSheet(sheet, shots, "colour");
}

}  // namespace
}  // namespace panel_test

using namespace panel_test;

WINE_CASE(no_driver, "<panel exe> <screenshot folder>") {
  if (argc < 2) return SKIP("usage: no_driver <panel exe> <screenshot folder>");
  Shots shots{argv[1]};
  setMode(640, 480, 32);
  CHECK_TEXT(kStartMode, currentMode().c_str());
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0]);
  if (!sheet) return;
  checkEveryPageSaysTheDriverDoesNotAnswer(sheet);
  checkAdapter(panel, sheet, shots);
  checkSettings(sheet, shots);
  checkRefresh(sheet, shots);
  checkScreenArea(sheet, shots);
  checkMonitor(sheet, shots);
  checkColour(sheet, shots);
  checkModeChanges(panel, sheet, shots);
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
  CHECK_TEXT(kStartMode, currentMode().c_str());
}

// OK applies and closes; Cancel closes and applies nothing; a change the
// user does not keep leaves the sheet open.
WINE_CASE(ok_cancel, "<panel exe>") {
  if (argc < 1) return SKIP("usage: ok_cancel <panel exe>");
  setMode(640, 480, 32);
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0]);
    if (!sheet) return;
    moveTrackbar(showPage(sheet, kSettings), IDC_RESOLUTION, 7);
    clickLater(sheet, IDCANCEL);
    CHECK_U32(0, panel.wait(15000));
    CHECK_TEXT(kStartMode, currentMode().c_str());
  }
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0]);
    if (!sheet) return;
    moveTrackbar(showPage(sheet, kSettings), IDC_RESOLUTION, 7);
    clickLater(sheet, IDOK);
    HWND keep = waitForDialog(panel, KVPANEL_KEEP_TITLE, 10000);
    CHECK(keep != nullptr);
    if (keep) clickLater(keep, IDYES);
    CHECK_U32(0, panel.wait(15000));
    CHECK_TEXT("800x600x32", currentMode().c_str());
  }
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0]);
    if (!sheet) return;
    HWND page = showPage(sheet, kSettings);
    checkSettingsShown(page, 7, "800 by 600 pixels", "800 by 600, True Colour (32 bit)");
    moveTrackbar(page, IDC_RESOLUTION, 5);
    clickLater(sheet, IDOK);
    HWND keep = waitForDialog(panel, KVPANEL_KEEP_TITLE, 10000);
    CHECK(keep != nullptr);
    if (keep) clickLater(keep, IDNO);
    Sleep(1000);
    CHECK(IsWindow(sheet) != FALSE);  // still open, saying what happened
    CHECK_TEXT("The previous settings were restored: 800 by 600, True Colour (32 bit).",
               controlText(page, IDC_RESULT).c_str());
    CHECK_TEXT("800x600x32", currentMode().c_str());
    clickLater(sheet, IDCANCEL);
    CHECK_U32(0, panel.wait(15000));
  }
  setMode(640, 480, 32);
}

// Before regsvr32: the panel says the library is not registered and ends.
WINE_CASE(unregistered, "<panel exe>") {
  if (argc < 1) return SKIP("usage: unregistered <panel exe>");
  PanelProcess panel;
  CHECK(panel.start(argv[0]));
  HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 30000);
  CHECK(box != nullptr);
  if (!box) return;
  CHECK_TEXT("KVHal.dll is not registered. Register it with regsvr32 KVHal.dll, then open the panel again.",
             controlText(box, 0xFFFF).c_str());
  clickLater(box, IDOK);
  CHECK_U32(2, panel.wait(15000));
}

namespace panel_test {
namespace {

typedef HRESULT(STDAPICALLTYPE* RegisterServer)();

// The file the panel's class is registered with ("" when none).
std::string registeredFile() {
  char value[MAX_PATH] = {};
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID\\{4B5D1C80-2E63-4A7F-9B21-5C0D7E4A1101}\\InprocServer32", value,
                     &size) != ERROR_SUCCESS)
    return "";
  return value;
}

// What regsvr32 does with the DLL at `path`.
bool registerServer(const std::string& path) {
  HMODULE dll = LoadLibraryA(path.c_str());
  if (!dll) return false;
  RegisterServer call = reinterpret_cast<RegisterServer>(reinterpret_cast<void*>(GetProcAddress(dll, "DllRegisterServer")));
  bool done = call && call() == S_OK;
  FreeLibrary(dll);
  return done;
}

}  // namespace
}  // namespace panel_test

// The DLL deleted after it was registered: the panel names the file the
// registration points to and what to do. The registration is put back.
WINE_CASE(deleted_dll, "<panel exe>") {
  if (argc < 1) return SKIP("usage: deleted_dll <panel exe>");
  std::string original = registeredFile();
  printf("    registered: %s\n", original.c_str());
  CHECK(!original.empty());
  if (original.empty()) return;
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  std::string copy = std::string(folder) + "KVHalGone.dll";
  CHECK(CopyFileA(original.c_str(), copy.c_str(), FALSE) != FALSE);
  CHECK(registerServer(copy));
  CHECK(DeleteFileA(copy.c_str()) != FALSE);
  {
    PanelProcess panel;
    CHECK(panel.start(argv[0]));
    HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 30000);
    CHECK(box != nullptr);
    if (box) {
      CHECK_TEXT(("KVHal.dll is registered as " + copy +
                  ", but that file is missing. Install the display software again, or register KVHal.dll where it "
                  "is now with regsvr32, then open the panel again.")
                     .c_str(),
                 controlText(box, 0xFFFF).c_str());
      clickLater(box, IDOK);
    }
    CHECK_U32(2, panel.wait(15000));
  }
  CHECK(registerServer(original));
  CHECK_TEXT(original.c_str(), registeredFile().c_str());
}

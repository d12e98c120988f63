/*
 * Starts the panel, reads its controls and takes Apply through the keep-or-restore dialog,
 * checking the countdown on the way; also reads and writes whole files byte for byte.
 */
#include "sheet_steps.h"

#include <stdio.h>

#include "resource.h"

namespace panel_test {

// In the order of the page enum, so that kScreenArea, 3, gives "Viewport".
const char* const kPageTitles[6] = {"Adapter", "Settings", "Refresh rate", "Viewport", "Monitor", "Colour"};

HWND startPanel(PanelProcess& panel, const char* exe, const std::string& arguments) {
  CHECK(panel.start(exe, arguments));
  HWND sheet = waitForDialog(panel, KVPANEL_SHEET_TITLE, 30000);
  CHECK(sheet != nullptr);
  return sheet;
}

bool applyEnabled(HWND sheet) { return controlEnabled(sheet, kApplyButton); }

// Sends both parameters as 0, so it suits only messages that need neither.
LONG trackbarValue(HWND page, int id, UINT message) {
  return static_cast<LONG>(SendDlgItemMessageA(page, id, message, 0, 0));
}

HWND applyAndAnswer(const PanelProcess& panel, HWND sheet, const Shots* shots, int answer, const char* whileAsked) {
  HWND page = currentPage(sheet);
  // Posted, since the dialog is modal and a sent click would not return while it asks.
  clickLater(sheet, kApplyButton);
  HWND keep = waitForDialog(panel, KVPANEL_KEEP_TITLE, 10000);
  CHECK(keep != nullptr);
  if (!keep) return page;
  if (whileAsked) {
    std::string asked = currentMode();
    printf("    the mode while the keep-or-restore dialog asks: %s\n", asked.c_str());
    CHECK_STARTS(whileAsked, asked);
  }
  // The trailing 1 is the first digit of the seconds left, so 10 to 19 pass.
  CHECK_STARTS("Restoring the previous settings in 1", controlText(keep, IDC_KEEP_COUNTDOWN));
  if (shots) shootDialog(keep, *shots, "keep");
  if (answer) {
    clickLater(keep, answer);
    CHECK(waitUntilGone(keep, 5000));
  } else {
    DWORD asked = GetTickCount();
    Sleep(2500);
    CHECK_STARTS("Restoring the previous settings in 1", controlText(keep, IDC_KEEP_COUNTDOWN));
    // Compared as text: "13" and a following word sorts before "14", while "14" and a following
    // word sorts after it. At least one second must have been counted down.
    CHECK(controlText(keep, IDC_KEEP_COUNTDOWN) < "Restoring the previous settings in 14");
    CHECK(waitUntilGone(keep, 20000));
    // Includes the 2500 ms slept above; unsigned subtraction stays right when the tick count
    // wraps.
    DWORD shown = GetTickCount() - asked;
    printf("    the keep-or-restore dialog ran out after %lu ms\n", shown);
    CHECK(shown >= 13000 && shown <= 18000);
  }
  Sleep(500);  // the page's reload after Apply
  return page;
}

std::string fileText(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return "";
  std::string text;
  char block[4096];
  for (size_t read; (read = fread(block, 1, sizeof block, file)) > 0;) text.append(block, read);
  fclose(file);
  return text;
}

bool writeText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first so that the file is closed even after a short write.
  return fclose(file) == 0 && written;
}

}  // namespace panel_test

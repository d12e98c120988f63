// kvpanel_machine.exe's words about its machine folder: a folder with no
// machine or a broken description names the host command that mends it,
// with the folder's host path; a folder another program holds is said at
// once, and the user may wait for it (Retry) or give up (Cancel).
#include <windows.h>

#include <stdio.h>

#include "panel_checks.h"
#include "resource.h"
#include "sheet_steps.h"

namespace panel_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The host's name of a folder on Wine's Z: drive (the host's root).
std::string hostPathOf(const std::string& dir) {
  std::string host = dir.substr(2);
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

// The panel started on `folder`: its message box, read, answered OK; the
// panel's exit status.
int refusedWith(const char* exe, const std::string& folder, std::string* said) {
  PanelProcess panel;
  CHECK(panel.start(exe, "--machine \"" + folder + "\""));
  HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 15000);
  CHECK(box != nullptr);
  if (!box) return -1;
  *said = controlText(box, 0xFFFF);
  printf("    said: %s\n", said->c_str());
  clickLater(box, IDOK);
  return panel.wait(15000);
}

// The folder's lock as kvctl and the panel take it: byte 0 of kvctl.lock.
struct HeldLock {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool take(const std::string& folder) {
    file = CreateFileA((folder + "\\kvctl.lock").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && LockFile(file, 0, 0, 1, 0);
  }
  void release() {
    if (file == INVALID_HANDLE_VALUE) return;
    UnlockFile(file, 0, 0, 1, 0);
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  ~HeldLock() { release(); }
};

const char kBusy[] = " is busy: another program (kvctl or another panel) is changing it.";

// The box that says the folder is busy, within a few seconds of `since`.
HWND busyBox(const PanelProcess& panel, HWND besides, const std::string& folder, DWORD since) {
  HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 15000, besides);
  CHECK(box != nullptr);
  if (!box) return nullptr;
  DWORD took = GetTickCount() - since;
  std::string said = controlText(box, 0xFFFF);
  printf("    after %lu ms: %s\n", took, said.c_str());
  CHECK(took < 6000);
  CHECK_STARTS("The machine folder " + folder + kBusy, said);
  CHECK(contains(said, "Retry waits up to 10 seconds more for it; Cancel "));
  CHECK(!contains(said, "--wait"));
  return box;
}

}  // namespace
}  // namespace panel_test

using namespace panel_test;

// A folder with no machine and one whose description is broken: the host
// command, with the host's path, and what to do after it.
WINE_CASE(machine_folder_words, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_folder_words <kvpanel_machine exe> <machine folders>");
  std::string missing = std::string(argv[1]) + "\\none";
  std::string said;
  CHECK_U32(4, refusedWith(argv[0], missing, &said));
  CHECK_TEXT(("There is no machine in " + missing + "; make one on the host with 'kvctl machine new " +
              hostPathOf(missing) +
              "' (add --preset win95, failsafe or nodriver for another machine), then start kvpanel_machine.exe again.")
                 .c_str(),
             said.c_str());
  std::string broken = std::string(argv[1]) + "\\win95";
  std::string description = fileText(broken + "\\machine.json");
  CHECK(writeText(broken + "\\machine.json", "{\"kvctlMachine\": "));
  CHECK_U32(4, refusedWith(argv[0], broken, &said));
  CHECK_STARTS(broken + "\\machine.json", said);
  CHECK(contains(said, "; fix it, or make a new machine on the host with 'kvctl machine new DIR' and start "
                       "kvpanel_machine.exe on that folder."));
  CHECK(!contains(said, "--wait"));
  CHECK(writeText(broken + "\\machine.json", description));  // as the session reads it back
}

// Another program holds the folder when the panel opens (Retry once it is
// let go opens it) and at Apply (Cancel changes nothing; Apply again, the
// folder free, applies).
WINE_CASE(machine_busy, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_busy <kvpanel_machine exe> <machine folders>");
  std::string folder = std::string(argv[1]) + "\\default";
  HeldLock lock;
  CHECK(lock.take(folder));
  PanelProcess panel;
  DWORD started = GetTickCount();
  CHECK(panel.start(argv[0], "--machine \"" + folder + "\""));
  HWND box = busyBox(panel, nullptr, folder, started);
  if (!box) return;
  CHECK(contains(controlText(box, 0xFFFF), "Cancel closes the panel."));
  lock.release();
  clickLater(box, IDRETRY);
  CHECK(waitUntilGone(box, 5000));
  HWND sheet = waitForDialog(panel, KVPANEL_SHEET_TITLE, 30000, box);
  CHECK(sheet != nullptr);
  if (!sheet) return;
  std::string registry = fileText(folder + "\\registry.reg");
  HWND page = showPage(sheet, kColour);
  moveTrackbar(page, IDC_GAMMA, 150);
  CHECK(lock.take(folder));
  started = GetTickCount();
  clickLater(sheet, kApplyButton);
  box = busyBox(panel, sheet, folder, started);
  if (!box) return;
  CHECK(contains(controlText(box, 0xFFFF), "Cancel leaves the settings as they are."));
  clickLater(box, IDCANCEL);
  CHECK(waitUntilGone(box, 5000));
  Sleep(300);
  CHECK(applyEnabled(sheet));
  CHECK(fileText(folder + "\\registry.reg") == registry);
  lock.release();
  click(sheet, kApplyButton);
  Sleep(500);
  CHECK_TEXT("The new gamma ramp is in effect.", controlText(page, IDC_RESULT).c_str());
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
}

// A save that fails (a folder stands where the new machine.json is
// written): the panel says so only after it let the folder go, so that
// other programs can take it while the message is up.
WINE_CASE(machine_save_failed, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_save_failed <kvpanel_machine exe> <machine folders>");
  std::string folder = std::string(argv[1]) + "\\default";
  std::string blocker = folder + "\\machine.json.new";
  std::string description = fileText(folder + "\\machine.json");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], "--machine \"" + folder + "\"");
  if (!sheet) return;
  CHECK(CreateDirectoryA(blocker.c_str(), nullptr));
  HWND page = showPage(sheet, kColour);
  moveTrackbar(page, IDC_GAMMA, 150);
  clickLater(sheet, kApplyButton);
  HWND box = waitForDialog(panel, KVPANEL_SHEET_TITLE, 15000, sheet);
  CHECK(box != nullptr);
  if (box) {
    std::string said = controlText(box, 0xFFFF);
    printf("    said: %s\n", said.c_str());
    CHECK(contains(said, "machine.json.new"));
    CHECK(contains(said, "; the change was not saved, and the folder is as it was."));
    HeldLock lock;
    CHECK(lock.take(folder));  // the folder is free while the box is up
    lock.release();
    clickLater(box, IDOK);
    CHECK(waitUntilGone(box, 5000));
  }
  CHECK(RemoveDirectoryA(blocker.c_str()));
  CHECK(fileText(folder + "\\machine.json") == description);
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, panel.wait(15000));
}

// kvpanel_machine.exe sharing its machine folder with kvctl: while the
// panel is open, the host kvctl and kvctl.exe (beside the panel) change the
// folder; what they saved survives the panel's Cancel and its OK after an
// edit of another setting, and keys the panel does not know survive too.
// The host kvctl is $KVPANEL_HOST_KVCTL (a host path), run through /bin/sh,
// which Wine starts as a host program.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "panel_checks.h"
#include "resource.h"
#include "sheet_steps.h"

namespace panel_test {
namespace {

std::string folderOf(const char* folders) { return std::string(folders) + "\\default"; }

nlohmann::json description(const std::string& folder) {
  return nlohmann::json::parse(fileText(folder + "\\machine.json"), nullptr, false);
}

// Starts a command line; false when it does not start. `process` is its
// process (Wine gives none for a host program).
bool start(const std::string& line, HANDLE* process) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::string command = line;
  *process = nullptr;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  if (info.hThread) CloseHandle(info.hThread);
  *process = info.hProcess;
  return true;
}

// Waits for a process started by start; its exit status, or -1.
int finish(HANDLE process) {
  if (!process) return -1;
  DWORD status = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &status);
  CloseHandle(process);
  return static_cast<int>(status);
}

// kvctl.exe (beside the panel) on the folder.
HANDLE startWindowsKvctl(const char* panelExe, const std::string& folder, const std::string& arguments) {
  std::string exe = panelExe;
  exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "kvctl.exe";
  HANDLE process = nullptr;
  start("\"" + exe + "\" --machine \"" + folder + "\" --wait 60 " + arguments, &process);
  return process;
}
int windowsKvctl(const char* panelExe, const std::string& folder, const std::string& arguments) {
  return finish(startWindowsKvctl(panelExe, folder, arguments));
}

// The host kvctl on the folder: Wine does not report a host program's exit,
// so the shell writes it to a file, which finishHostKvctl awaits.
std::string hostStatusFile(const std::string& folder) { return folder + "\\..\\host-kvctl.status"; }

bool startHostKvctl(const std::string& folder, const std::string& arguments) {
  const char* kvctl = getenv("KVPANEL_HOST_KVCTL");
  if (!kvctl) return false;
  // Z:\a\b is /a/b.
  std::string unixFolder = folder.size() > 2 && folder[1] == ':' ? folder.substr(2) : folder;
  for (char& c : unixFolder) c = c == '\\' ? '/' : c;
  DeleteFileA(hostStatusFile(folder).c_str());
  HANDLE shell = nullptr;
  bool started = start(std::string("Z:\\bin\\sh -c \"") + kvctl + " --machine " + unixFolder + " --wait 60 " +
                           arguments + "; echo $? > " + unixFolder + "/../host-kvctl.status\"",
                       &shell);
  if (shell) CloseHandle(shell);
  return started;
}

int finishHostKvctl(const std::string& folder) {
  std::string done = hostStatusFile(folder);
  for (int i = 0; i < 600; ++i) {
    std::string status = fileText(done);
    if (!status.empty() && status.back() == '\n') {
      DeleteFileA(done.c_str());
      return atoi(status.c_str());
    }
    Sleep(100);
  }
  return -1;
}

int hostKvctl(const std::string& folder, const std::string& arguments) {
  return startHostKvctl(folder, arguments) ? finishHostKvctl(folder) : -1;
}

// A user's notes in machine.json, which no program of ours knows.
bool addNotes(const std::string& folder) {
  nlohmann::json d = description(folder);
  if (!d.is_object()) return false;
  d["myNote"] = "keep me";
  d["displays"][0]["myDisplayNote"] = 42;
  return writeText(folder + "\\machine.json", d.dump(2) + "\n");
}

void checkNotes(const std::string& folder) {
  nlohmann::json d = description(folder);
  CHECK(d.is_object() && d.value("myNote", "") == "keep me");
  CHECK(d.is_object() && d["displays"][0].value("myDisplayNote", 0) == 42);
}

const nlohmann::json& driverState(const nlohmann::json& d) { return d["displays"][0]["driver"]["state"]; }

}  // namespace
}  // namespace panel_test

using namespace panel_test;

WINE_CASE(machine_shared, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_shared <kvpanel_machine exe> <machine folders>");
  std::string folder = folderOf(argv[1]);
  CHECK(addNotes(folder));
  // However machine.json spells the ramp: what it says before any change.
  std::string linearGamma = driverState(description(folder)).value("gammaTable", nlohmann::json()).dump();

  printf("    Cancel after kvctl.exe and kvctl changed the folder\n");
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0], "--machine \"" + folder + "\"");
    if (!sheet) return;
    CHECK_U32(0, windowsKvctl(argv[0], folder, "gamma set 2.0"));
    CHECK_U32(0, hostKvctl(folder, "refresh set 85"));
    clickLater(sheet, IDCANCEL);
    CHECK_U32(0, panel.wait(15000));
    nlohmann::json d = description(folder);
    CHECK_U32(85, driverState(d)["refreshInEffect"].get<int>());
    CHECK(driverState(d).value("gammaTable", nlohmann::json()).dump() != linearGamma);
    checkNotes(folder);
  }

  printf("    Apply and OK after an edit of another setting\n");
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0], "--machine \"" + folder + "\"");
    if (!sheet) return;
    HWND page = showPage(sheet, kMonitor);
    pressKey(GetDlgItem(page, IDC_PAIR_FIRST(0)), VK_UP);
    CHECK(applyEnabled(sheet));
    CHECK_U32(0, windowsKvctl(argv[0], folder, "adjust b set 7 7"));
    CHECK_U32(0, hostKvctl(folder, "refresh set 60"));
    click(sheet, kApplyButton);
    // The pages are filled again from the folder after Apply; a loaded
    // machine may take longer than a quiet one.
    std::string banner;
    for (int i = 0; i < 50 && banner.find("Another program") == std::string::npos; ++i) {
      Sleep(100);
      banner = controlText(currentPage(sheet), IDC_BANNER);
    }
    printf("    banner: %s\n", banner.c_str());
    CHECK(banner.find("Another program changed these settings") != std::string::npos);
    CHECK_TEXT("60 Hz", controlText(showPage(sheet, kRefresh), IDC_RATE_IN_EFFECT).c_str());
    page = showPage(sheet, kMonitor);
    CHECK_TEXT("7", controlText(page, IDC_PAIR_SECOND(1)).c_str());
    clickLater(sheet, IDOK);
    CHECK_U32(0, panel.wait(15000));
    nlohmann::json d = description(folder);
    CHECK_U32(60, driverState(d)["refreshInEffect"].get<int>());
    CHECK_U32(1, driverState(d)["adjustA"]["first"].get<int>());
    CHECK_U32(7, driverState(d)["adjustB"]["first"].get<int>());
    CHECK_U32(7, driverState(d)["adjustB"]["second"].get<int>());
    CHECK(driverState(d).value("gammaTable", nlohmann::json()).dump() != linearGamma);
    checkNotes(folder);
  }

  // Each round the panel's Apply (adjustment A one up), kvctl.exe (adjustment
  // B) and the host kvctl (the rate) change the folder at the same moment.
  const int kRounds = 30;
  printf("    %d rounds of the panel's Apply at once with kvctl.exe and kvctl\n", kRounds);
  {
    PanelProcess panel;
    HWND sheet = startPanel(panel, argv[0], "--machine \"" + folder + "\"");
    if (!sheet) return;
    int first = driverState(description(folder))["adjustA"]["first"].get<int>();
    int lost = 0;
    for (int round = 1; round <= kRounds; ++round) {
      HWND page = showPage(sheet, kMonitor);
      pressKey(GetDlgItem(page, IDC_PAIR_FIRST(0)), VK_UP);
      int rate = round % 2 ? 85 : 75;
      HANDLE windows = startWindowsKvctl(argv[0], folder, "adjust b set " + std::to_string(round) + " 0");
      bool host = startHostKvctl(folder, "refresh set " + std::to_string(rate));
      click(sheet, kApplyButton);
      CHECK_U32(0, finish(windows));
      CHECK(host);
      CHECK_U32(0, finishHostKvctl(folder));
      Sleep(300);  // the pages read the folder again after Apply
      nlohmann::json d = description(folder);
      bool kept = driverState(d)["adjustA"]["first"].get<int>() == first + round &&
                  driverState(d)["adjustB"]["first"].get<int>() == round &&
                  driverState(d)["refreshInEffect"].get<int>() == rate;
      if (!kept) {
        ++lost;
        printf("    round %d: A %d, B %d, rate %d\n", round, driverState(d)["adjustA"]["first"].get<int>(),
               driverState(d)["adjustB"]["first"].get<int>(), driverState(d)["refreshInEffect"].get<int>());
      }
    }
    printf("    %d of %d rounds lost a change\n", lost, kRounds);
    CHECK_U32(0, lost);
    clickLater(sheet, IDCANCEL);
    CHECK_U32(0, panel.wait(15000));
    checkNotes(folder);
  }
}

namespace panel_test {
namespace {

struct OwnedSearch {
  DWORD process;
  HWND owner;
  HWND found;
};

BOOL CALLBACK matchOwned(HWND window, LPARAM data) {
  OwnedSearch* search = reinterpret_cast<OwnedSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != search->owner)
    return TRUE;
  search->found = window;
  return FALSE;
}

// A message box the sheet opened; null after the timeout.
HWND waitForMessageBox(const PanelProcess& panel, HWND sheet, DWORD milliseconds) {
  for (DWORD waited = 0; waited <= milliseconds; waited += 50) {
    OwnedSearch search = {panel.id(), sheet, nullptr};
    EnumWindows(matchOwned, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(50);
  }
  return nullptr;
}

}  // namespace
}  // namespace panel_test

// Fail-safe boot: Reset on the Refresh rate page, then Yes to the restart.
// The reset is in the folder although Windows restarts.
WINE_CASE(machine_failsafe_reset, "<kvpanel_machine exe> <machine folders>") {
  if (argc < 2) return SKIP("usage: machine_failsafe_reset <kvpanel_machine exe> <machine folders>");
  std::string folder = std::string(argv[1]) + "\\failsafe";
  std::string before = fileText(folder + "\\registry.reg");
  PanelProcess panel;
  HWND sheet = startPanel(panel, argv[0], "--machine \"" + folder + "\"");
  if (!sheet) return;
  HWND page = showPage(sheet, kRefresh);
  clickLater(page, IDC_RATE_RESET);  // a pending change: Apply does it
  Sleep(300);
  clickLater(sheet, kApplyButton);
  HWND question = waitForMessageBox(panel, sheet, 10000);
  CHECK(question != nullptr);
  if (!question) return;
  printf("    asked: %s\n", windowText(question).c_str());
  CHECK(fileText(folder + "\\registry.reg") != before);
  clickLater(question, IDYES);
  panel.wait(15000);
  std::string after = fileText(folder + "\\registry.reg");
  CHECK(after != before);
  CHECK(after.find("\"RefreshRate\"") == std::string::npos || after.size() < before.size());
}

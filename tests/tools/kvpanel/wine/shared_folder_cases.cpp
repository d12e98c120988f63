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

bool writeText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && written;
}

// Runs a command line and waits for it; its exit status, or -1.
int run(const std::string& line) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::string command = line;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return -1;
  DWORD status = static_cast<DWORD>(-1);
  if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &status);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return static_cast<int>(status);
}

// kvctl.exe (beside the panel) on the folder.
int windowsKvctl(const char* panelExe, const std::string& folder, const std::string& arguments) {
  std::string exe = panelExe;
  exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "kvctl.exe";
  return run("\"" + exe + "\" --machine \"" + folder + "\" " + arguments);
}

// The host kvctl on the folder: Wine does not report a host program's exit,
// so the shell writes it to a file, which is awaited.
int hostKvctl(const std::string& folder, const std::string& arguments) {
  const char* kvctl = getenv("KVPANEL_HOST_KVCTL");
  if (!kvctl) return -1;
  // Z:\a\b is /a/b.
  std::string unixFolder = folder.size() > 2 && folder[1] == ':' ? folder.substr(2) : folder;
  for (char& c : unixFolder) c = c == '\\' ? '/' : c;
  std::string done = folder + "\\host-kvctl.status";
  DeleteFileA(done.c_str());
  run(std::string("Z:\\bin\\sh -c \"") + kvctl + " --machine " + unixFolder + " " + arguments + "; echo $? > " +
      unixFolder + "/host-kvctl.status\"");
  for (int i = 0; i < 300; ++i) {
    std::string status = fileText(done);
    if (!status.empty() && status.back() == '\n') {
      DeleteFileA(done.c_str());
      return atoi(status.c_str());
    }
    Sleep(100);
  }
  return -1;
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
    Sleep(500);
    std::string banner = controlText(currentPage(sheet), IDC_BANNER);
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

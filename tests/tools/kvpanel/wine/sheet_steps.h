// Steps every panel case takes: the pages by index and title, starting the
// panel, the Apply button, and Apply answered in the keep-or-restore dialog.
#pragma once

#include <windows.h>

#include <string>

#include "panel_checks.h"

namespace panel_test {

extern const char* const kPageTitles[6];
enum { kAdapter, kSettings, kRefresh, kScreenArea, kMonitor, kColour };

// Starts `exe` with `arguments` and waits for the sheet; null (after a
// failed check) when it does not appear.
HWND startPanel(PanelProcess& panel, const char* exe, const std::string& arguments = "");
bool applyEnabled(HWND sheet);
LONG trackbarValue(HWND page, int id, UINT message);

// Presses Apply; when `whileAsked` is given, checks that the system's mode
// in effect while the keep-or-restore dialog asks starts with it; answers
// the dialog with `answer` (IDYES, IDNO) or, with 0, lets it run out; with
// `shots`, takes the dialog's screenshot "keep". Returns the page.
HWND applyAndAnswer(const PanelProcess& panel, HWND sheet, const Shots* shots, int answer, const char* whileAsked);

// A file's whole text ("" when it cannot be read).
std::string fileText(const std::string& path);
// Writes the file whole; false when it cannot.
bool writeText(const std::string& path, const std::string& text);

}  // namespace panel_test

// Checks shared by the panel's Wine cases: page texts and the rendering of
// a page in its screenshot.
#pragma once

#include <string>

#include "panel_remote.h"
#include "screenshot.h"
#include "wine_check.h"

namespace panel_test {

// Where the screenshots go (a Windows path) and whether to take them.
struct Shots {
  std::string folder;
};

bool startsWith(const std::string& text, const std::string& start);
void checkStarts(const std::string& start, const std::string& text, const char* file, int line);

// Takes the screenshot `name` of the sheet showing its current page, writes
// <folder>\<name>.ppm, and checks that the page rendered: mostly the classic
// dialog face colour, with text on it, under an active title bar.
void shootSheet(HWND sheet, const Shots& shots, const char* name);
// The same for a dialog of its own (the keep-or-restore dialog).
void shootDialog(HWND dialog, const Shots& shots, const char* name);

}  // namespace panel_test

// Checks that `text` starts with `start`, printing what it got when not.
#define CHECK_STARTS(start, text) ::panel_test::checkStarts((start), (text), __FILE__, __LINE__)

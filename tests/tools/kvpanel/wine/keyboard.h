// The keyboard reach of a page: its mnemonics, read from the window texts
// of its controls and of the sheet's buttons, as a user presses Alt+letter.
#pragma once

#include <windows.h>

#include <string>

namespace panel_test {

// The mnemonic letters of the page's controls and the sheet's own buttons,
// upper case, in window order ("DFOCA" for "&Display", "Driver &facts", ...).
std::string mnemonics(HWND sheet, HWND page);
// The letters that appear more than once in `letters`.
std::string repeated(const std::string& letters);

// The identifiers of the page's controls in the order Tab reaches them
// (enabled controls with WS_TABSTOP), from the first: "1020 1022".
std::string tabOrder(HWND page);

}  // namespace panel_test

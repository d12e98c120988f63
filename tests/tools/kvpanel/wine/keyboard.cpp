/*
 * Reads a page's keyboard access from its live windows. Alt letters are parsed out of window
 * texts, page first and then sheet, into one string that repeated() can search for clashes;
 * tabOrder() instead asks the dialog manager for each next control.
 */
#include "keyboard.h"

namespace panel_test {

namespace {

// The letter after a single '&' ("&&" is a literal ampersand); 0 when none.
char mnemonicOf(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c != '&') continue;
    if (c[1] == '&') {
      // Skips the second '&' too, so "&&File" is not taken for the mnemonic F.
      ++c;
      continue;
    }
    // A trailing '&' returns the terminator, which is 0 and so counts as none.
    return c[1] >= 'a' && c[1] <= 'z' ? static_cast<char>(c[1] - 'a' + 'A') : c[1];
  }
  return 0;
}

void addMnemonics(HWND parent, std::string& letters) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[256] = {};
    // Sent as a message because GetWindowText cannot read a control's text in another process.
    SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    char letter = mnemonicOf(text);
    if (letter) letters += letter;
  }
}

}  // namespace

std::string mnemonics(HWND sheet, HWND page) {
  std::string letters;
  addMnemonics(page, letters);
  // The sheet's own buttons (OK, Cancel, Apply); not the pages, not the tabs.
  for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char type[32] = {};
    GetClassNameA(child, type, sizeof type);
    if (lstrcmpiA(type, "Button") != 0) continue;
    char text[64] = {};
    SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    char letter = mnemonicOf(text);
    if (letter) letters += letter;
  }
  return letters;
}

std::string repeated(const std::string& letters) {
  std::string twice;
  // "ABAA" gives "A": the A at index 2 also recurs, but is already in `twice`.
  for (size_t i = 0; i < letters.size(); ++i)
    if (letters.find(letters[i], i + 1) != std::string::npos && twice.find(letters[i]) == std::string::npos)
      twice += letters[i];
  return twice;
}

std::string tabOrder(HWND page) {
  std::string order;
  HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
  HWND control = first;
  // The search wraps round to `first`; the limit of 64 ends the walk if it never does.
  for (int i = 0; control && i < 64; ++i) {
    if (!order.empty()) order += ' ';
    order += std::to_string(GetDlgCtrlID(control));
    control = GetNextDlgTabItem(page, control, FALSE);
    if (control == first) break;
  }
  return order;
}

}  // namespace panel_test

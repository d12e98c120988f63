// The keep-or-restore dialog: a 15-second countdown after a change Apply
// made; the previous settings come back unless the user keeps the new ones.
#include "controls.h"
#include "countdown.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

const UINT_PTR kTimer = 1;
Countdown countdown;

void showCountdown(HWND dialog) {
  char text[80];
  countdown.write(text, sizeof text);
  setText(dialog, IDC_KEEP_COUNTDOWN, text);
}

INT_PTR CALLBACK keepProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      countdown.start();
      showCountdown(dialog);
      SetTimer(dialog, kTimer, 1000, nullptr);
      return TRUE;
    case WM_TIMER:
      if (countdown.tick()) {
        KillTimer(dialog, kTimer);
        EndDialog(dialog, IDNO);
      } else {
        showCountdown(dialog);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO || LOWORD(wParam) == IDCANCEL) {
        KillTimer(dialog, kTimer);
        EndDialog(dialog, LOWORD(wParam) == IDYES ? IDYES : IDNO);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool askToKeep(HWND owner) {
  return DialogBoxParamA(panel.instance, MAKEINTRESOURCEA(IDD_KEEP), owner, keepProcedure, 0) == IDYES;
}

}  // namespace kvpanel

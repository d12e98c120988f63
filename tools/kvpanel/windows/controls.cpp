/*
 * Wraps the window messages that fill and read a page's controls, keeping no state of its own.
 * Trackbars and choice boxes are reached by dialog and identifier, list views by their own window
 * handle. A list view is built in order: columns first, then rows cell by cell, then fitColumns,
 * which measures the texts already there, and showWholeRows, which needs a row to measure.
 */
#include "controls.h"

#include <commctrl.h>

namespace kvpanel {

void setText(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }

void enable(HWND dialog, int id, bool enabled) { EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE); }

// One message for the range (both ends fit in 16 bits), so the thumb is
// placed for the whole range at once, whatever the position was before.
void setTrackbar(HWND dialog, int id, LONG minimum, LONG maximum, LONG position) {
  SendDlgItemMessageA(dialog, id, TBM_SETRANGE, TRUE,
                      MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
  setTrackbarPosition(dialog, id, position);
}

void setTrackbarPosition(HWND dialog, int id, LONG position) {
  SendDlgItemMessageA(dialog, id, TBM_SETPOS, TRUE, position);
}

LONG trackbarPosition(HWND dialog, int id) {
  return static_cast<LONG>(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0));
}

void clearChoices(HWND dialog, int id, bool listBox) {
  SendDlgItemMessageA(dialog, id, listBox ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
}

void addChoice(HWND dialog, int id, bool listBox, const char* text) {
  SendDlgItemMessageA(dialog, id, listBox ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// An index of -1 clears the selection.
void selectChoice(HWND dialog, int id, bool listBox, int index) {
  SendDlgItemMessageA(dialog, id, listBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Gives -1 (LB_ERR or CB_ERR) when nothing is selected.
int selectedChoice(HWND dialog, int id, bool listBox) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, listBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

void addColumn(HWND list, int column, const char* title, int percentOfWidth) {
  RECT area;
  GetClientRect(list, &area);
  LVCOLUMNA spec = {};
  spec.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  spec.fmt = LVCFMT_LEFT;
  spec.cx = (area.right - area.left) * percentOfWidth / 100;
  // The structure wants a writable pointer, but the control only reads the text when inserting.
  spec.pszText = const_cast<char*>(title);
  spec.iSubItem = column;
  SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&spec));
}

void clearRows(HWND list) { SendMessageA(list, LVM_DELETEALLITEMS, 0, 0); }

void setCell(HWND list, int row, int column, const char* text) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text);
  // Column 0 has to be set first, as the other columns need an existing row. The insert takes its
  // row from iItem, while LVM_SETITEMTEXTA takes it from wParam.
  SendMessageA(list, column == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
}

void selectRow(HWND list, int row) {
  LVITEMA item = {};
  // stateMask limits the change to these two bits and leaves the item's other states alone.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace kvpanel

namespace kvpanel {

namespace {

// LVM_GETSTRINGWIDTHA measures the bare text, so without the padding a column of this width would
// cut its widest cell.
int cellWidth(HWND list, const char* text) {
  const int kPadding = 14;  // the list's own margins either side of a cell's text
  return static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text))) + kPadding;
}

int columnWidth(HWND list, int column) {
  char text[260] = {};
  LVCOLUMNA spec = {};
  spec.mask = LVCF_TEXT;
  spec.pszText = text;
  spec.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&spec));
  // Starting from the title keeps a column without rows wide enough for its heading.
  int widest = cellWidth(list, text);
  int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    // Emptied for each row so that a cell that yields no text is not measured with the previous
    // row's.
    text[0] = 0;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    int width = cellWidth(list, text);
    if (width > widest) widest = width;
  }
  return widest;
}

}  // namespace

void fitColumns(HWND list, int columns, int stretch) {
  RECT area;
  GetClientRect(list, &area);
  int others = 0;
  for (int c = 0; c < columns; ++c) {
    if (c == stretch) continue;
    int width = columnWidth(list, c);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(width, 0));
    others += width;
  }
  int width = (area.right - area.left) - others;
  // In a list 300 wide, others of 90 and 60 leave 150 for the stretch column. Others of 290 would
  // leave 10, so it gets 24 and the columns together exceed the list's width.
  if (width < 24) width = 24;
  SendMessageA(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(stretch), MAKELPARAM(width, 0));
}

void showWholeRows(HWND list) {
  RECT row = {};
  // LVM_GETITEMRECT reads from left which part of the item to measure, so it is set before the
  // call; the call fails when there is no row 0.
  row.left = LVIR_BOUNDS;
  if (!SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) return;
  int rowHeight = row.bottom - row.top;
  if (rowHeight <= 0) return;
  RECT area;
  GetClientRect(list, &area);
  // Counted from the top of row 0, which leaves out the header. With a client bottom of 200, a row
  // top of 20 and rows 17 high, 10 rows fit and 10 pixels are spare.
  int rowsShown = (area.bottom - row.top) / rowHeight;
  int spare = area.bottom - row.top - rowsShown * rowHeight;
  if (rowsShown < 1 || spare <= 0) return;
  RECT frame;
  GetWindowRect(list, &frame);
  // The spare height comes off the outer window size, so borders keep their share; SWP_NOMOVE
  // makes the zero position ignored.
  SetWindowPos(list, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - spare,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kvpanel

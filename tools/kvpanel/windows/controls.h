// Small helpers over the standard and common controls of a page.
#pragma once

#include <windows.h>

namespace kvpanel {

void setText(HWND dialog, int id, const char* text);
void enable(HWND dialog, int id, bool enabled);

// Trackbars.
void setTrackbar(HWND dialog, int id, LONG minimum, LONG maximum, LONG position);
void setTrackbarPosition(HWND dialog, int id, LONG position);
LONG trackbarPosition(HWND dialog, int id);

// Combo and list boxes.
void clearChoices(HWND dialog, int id, bool listBox);
void addChoice(HWND dialog, int id, bool listBox, const char* text);
void selectChoice(HWND dialog, int id, bool listBox, int index);
int selectedChoice(HWND dialog, int id, bool listBox);

// Report-style list views.
void addColumn(HWND list, int column, const char* title, int percentOfWidth);
void clearRows(HWND list);
// Column 0 adds the row; later columns fill it.
void setCell(HWND list, int row, int column, const char* text);
void selectRow(HWND list, int row);
// Each column as wide as its widest cell or title; the `stretch` column
// takes what the others leave of the list's width.
void fitColumns(HWND list, int columns, int stretch);
// Shortens the list so that it shows whole rows only (it needs a row).
void showWholeRows(HWND list);

}  // namespace kvpanel

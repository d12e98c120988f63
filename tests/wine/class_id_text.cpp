#include "class_id_text.h"

#include <objbase.h>

#include "kvhal.h"

void classIdText(char* text, int size) {
  text[0] = 0;
  LPOLESTR wide = nullptr;
  if (StringFromCLSID(CLSID_DisplayHal, &wide) != S_OK) return;
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, size, nullptr, nullptr);
  CoTaskMemFree(wide);
}

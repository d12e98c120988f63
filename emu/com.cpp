// COM helpers: the base interface identifiers, task memory and StringFromCLSID.
#include <stdlib.h>

#include "machine_impl.h"

using namespace emu;

#if !defined(_WIN32)  // a Windows program has the system's (uuid library)
extern "C" const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000,
                                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
#endif

namespace {

void* allocateTaskMemory(Machine::Impl& m, SIZE_T bytes) {
  void* memory = malloc(bytes ? bytes : 1);
  if (memory) m.taskMemory[memory] = bytes;
  return memory;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 characters.
std::string braced(const GUID& id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "{";
  auto hex = [&](uint32_t value, int count) {
    for (int shift = (count - 1) * 4; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  };
  hex(id.Data1, 8);
  text += '-';
  hex(id.Data2, 4);
  text += '-';
  hex(id.Data3, 4);
  text += '-';
  hex(id.Data4[0], 2);
  hex(id.Data4[1], 2);
  text += '-';
  for (int i = 2; i < 8; ++i) hex(id.Data4[i], 2);
  text += '}';
  return text;
}

}  // namespace

extern "C" {

LPVOID WINAPI EMU_NAME(CoTaskMemAlloc)(SIZE_T bytes) {
  EmulatedCall call("CoTaskMemAlloc");
  Machine::Impl& m = call.machine;
  void* memory = call.fails() ? nullptr : allocateTaskMemory(m, bytes);
  if (call.recording()) call.log(std::to_string(bytes), memory ? "pointer" : "null");
  return memory;
}

void WINAPI EMU_NAME(CoTaskMemFree)(LPVOID memory) {
  EmulatedCall call("CoTaskMemFree");
  Machine::Impl& m = call.machine;
  std::string result = "done";
  if (!memory) {
    result = "null";
  } else if (call.fails()) {
    result = "kept";
  } else if (m.taskMemory.erase(memory)) {
    free(memory);
  } else {
    result = "not task memory";  // left alone, so a wrong free shows in the trace
  }
  if (call.recording()) call.log(memory ? "pointer" : "null", result);
}

HRESULT WINAPI EMU_NAME(StringFromCLSID)(REFCLSID clsid, LPOLESTR* text) {
  EmulatedCall call("StringFromCLSID");
  Machine::Impl& m = call.machine;
  std::string form = braced(clsid);
  HRESULT hr = S_OK;
  if (!text) {
    hr = E_INVALIDARG;
  } else if (call.fails()) {
    *text = nullptr;
    hr = call.codeOr(E_OUTOFMEMORY);
  } else {
    auto* wide = static_cast<WCHAR*>(allocateTaskMemory(m, (form.size() + 1) * sizeof(WCHAR)));
    for (size_t i = 0; i < form.size(); ++i) wide[i] = static_cast<WCHAR>(form[i]);
    wide[form.size()] = 0;
    *text = wide;
  }
  if (call.recording()) call.log(form, hexNumber(static_cast<uint32_t>(hr)));
  return hr;
}

}  // extern "C"

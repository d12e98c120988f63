// What the emulated machine records of the calls made to it: one entry per
// call, the escapes with their bytes, and hex dumps to show them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace emu {

// One emulated call. Action strings read like
//   RegOpenKeyA(HKLM,"Software\Orvanti")=2
//   RegOpenKeyExA(HKDD,"Config Manager\Enum",0x20019)=0
//   RegQueryValueExA(HKDD\Config Manager\Enum\C29A3B40,"HardWareKey",128)=0
//   RegSetValueExA(HKLM\Software\X,"LastRefreshRate",REG_SZ,32)=0
//   CreateDCA("Display",null)=\\.\Display1      (=null when it failed)
//   ExtEscape(\\.\Display1,8889,4,4)=1          (device, escape, in size, out size)
//   DeleteDC(\\.\Display1)=1
//   ChangeDisplaySettingsExA(null,{0x400000,0x0x0@75},0x1)=0
//                                   (device, {dmFields,width x height x bpp @ frequency} or null, flags)
//   EnumDisplaySettingsA(null,0)=1 640x480x8@60
//   GetSystemMetrics(67)=0
// Open keys are shown by their full path, the roots as HKCR HKCU HKLM HKU
// HKCC HKDD; strings in double quotes; a null pointer as null. A call made to
// fail by fault injection ends in " [fault]".
// wsprintfA and InterlockedIncrement/Decrement are neither traced nor faulted.
struct TraceEntry {
  std::string function;
  std::string arguments;  // the text between the parentheses
  std::string result;
  bool faulted = false;
  std::string action() const;  // function(arguments)=result[ [fault]]
};

// One ExtEscape call that reached a device context.
struct EscapeCall {
  std::string device;  // the device's name
  int escape = 0;
  int inSize = 0;
  int outSize = 0;
  std::vector<uint8_t> in;   // copy of the inSize input bytes before the call
  std::vector<uint8_t> out;  // copy of the outSize output bytes after the call
  int result = 0;
};

// Hex dump, 16 bytes a line with offsets.
std::string hexDump(const std::vector<uint8_t>& bytes);
// Expected and actual side by side, 8 bytes a line with offsets; lines that
// differ are marked. Empty when the two are equal.
std::string hexDiff(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual);
inline std::vector<uint8_t> bytesOf(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

}  // namespace emu

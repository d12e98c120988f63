// The emulated system's version, boot mode and USER32 look-ups.
#pragma once

#include <string>
#include <vector>

#include "emu/platform.h"

namespace emu {

enum class BootMode { Normal = 0, FailSafe = 1, FailSafeWithNetwork = 2 };  // SM_CLEANBOOT

struct WindowsVersion {
  DWORD major = 4;
  DWORD minor = 10;
  DWORD build = 0x040A07CE;
  DWORD platform = VER_PLATFORM_WIN32_WINDOWS;
  std::string csdVersion;

  static WindowsVersion windows95();      // 4.0.950, build 0x040003B6
  static WindowsVersion windows95Osr2();  // 4.0.1111, build 0x04000457, " B"
  static WindowsVersion windows98();      // 4.10.1998, build 0x040A07CE
  static WindowsVersion windows98Se();    // 4.10.2222, build 0x040A08AE, " A"
};

// The functions GetProcAddress finds in USER32 (the names the library looks up).
const std::vector<std::string>& user32FunctionNames();
// The five monitor functions and "EnumDisplayDevicesA": what a Windows 98
// without the multi-monitor functions lacks. Windows 95 lacks these and
// "ChangeDisplaySettingsExA" too.
const std::vector<std::string>& multiMonitorFunctionNames();

}  // namespace emu

// kvpanel_machine.exe: kvpanel.exe's window code and model on the shipped
// KVHal.dll bound to an emulated machine (a demo and test program; it links
// the C++ runtime, kvpanel.exe does not). Command line:
//   kvpanel_machine.exe PRESET [STATE]
// PRESET names the machine (default, win95, failsafe, nodriver). When the
// panel closes, STATE receives the machine as REGEDIT4 text, after one
// comment line per display with its mode in effect:
//   ; \\.\Display1 1024x768x16 60 Hz
#include <windows.h>

#include <stdio.h>

#include <string>

#include "emu/machine.h"
#include "emu/presets.h"
#include "emu/regedit4.h"
#include "panel.h"

namespace {

std::string word(const char*& line) {
  while (*line == ' ') ++line;
  std::string out;
  while (*line && *line != ' ') out += *line++;
  return out;
}

bool writeState(const std::string& path) {
  std::string text;
  for (const emu::DisplayDevice& display : emu::machine().displays()) {
    char line[160];
    snprintf(line, sizeof line, "; %s %lux%lux%lu %lu Hz\r\n", display.name.c_str(),
             static_cast<unsigned long>(display.current.width), static_cast<unsigned long>(display.current.height),
             static_cast<unsigned long>(display.current.bitsPerPixel),
             static_cast<unsigned long>(display.current.refresh));
    text += line;
  }
  text += emu::writeRegedit4(emu::machine().registry(), emu::registryRoots());
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && written;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const char* line = commandLine;
  std::string preset = word(line), state = word(line);
  auto machine = emu::machinePreset(preset.empty() ? "default" : preset);
  if (!machine) {
    std::string text = "No emulated machine is called \"" + preset + "\".";
    MessageBoxA(nullptr, text.c_str(), "kvpanel on the emulated machine", MB_OK | MB_ICONSTOP);
    return 4;
  }
  machine->install();
  UINT status = kvpanel::runPanel();
  if (!state.empty() && !writeState(state)) return 5;
  return static_cast<int>(status);
}

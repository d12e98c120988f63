// The tray menu's commands (its WM_COMMAND identifiers).
#pragma once

namespace kvtray {

enum TrayCommand : unsigned {
  kFirstModeCommand = 100,  // + the mode's index in the menu plan's mode table
  kFirstRateCommand = 600,  // + the rate's index among the refresh model's offered rates
  kDisplaySettingsCommand = 900,
  kStartWithWindowsCommand = 901,
  kExitCommand = 902,
};

}  // namespace kvtray

// Resource and control identifiers of kvpanel.exe. The Wine test program
// that drives the panel includes this header to find the controls.
#pragma once

#define IDI_PANEL 1

#define IDD_ADAPTER 101
#define IDD_SETTINGS 102
#define IDD_REFRESH 103
#define IDD_SCREEN_AREA 104
#define IDD_MONITOR 105
#define IDD_COLOUR 106
#define IDD_KEEP 107

// On every page.
#define IDC_BANNER 1000
#define IDC_RESULT 1001

// Adapter.
#define IDC_DEVICES 1010
#define IDC_FACTS 1011
#define IDC_FACTS_NOTE 1012

// Settings.
#define IDC_RESOLUTION 1020
#define IDC_RESOLUTION_TEXT 1021
#define IDC_DEPTH 1022
#define IDC_MODE_IN_EFFECT 1023
#define IDC_AREA_GROUP 1024
#define IDC_SAMPLE 1025
#define IDC_SETTINGS_NOTE 1026
#define IDC_PREVIEW 1027

// Refresh rate.
#define IDC_RATES 1030
#define IDC_STORED 1031
#define IDC_RATE_IN_EFFECT 1032
#define IDC_RATE_MODE 1033
#define IDC_RATE_RESET 1034
#define IDC_RATE_NOTE 1035

// Screen area.
#define IDC_SIZES 1040
#define IDC_VIEWPORT_TEXT 1041
#define IDC_PAN 1042
#define IDC_PAN_LEFT 1043
#define IDC_PAN_RIGHT 1044
#define IDC_PAN_UP 1045
#define IDC_PAN_DOWN 1046
#define IDC_ORIGIN_TEXT 1047
#define IDC_AREA_NOTE 1048

// Monitor: pair p (0 for A, 1 for B) uses IDC_PAIR_FIRST(p) to IDC_PAIR_INFO(p).
#define IDC_MONITOR_DESC 1050
#define IDC_MONITOR_MAX 1051
#define IDC_PAIR_FIRST(p) (1052 + 5 * (p))
#define IDC_PAIR_FIRST_SPIN(p) (1053 + 5 * (p))
#define IDC_PAIR_SECOND(p) (1054 + 5 * (p))
#define IDC_PAIR_SECOND_SPIN(p) (1055 + 5 * (p))
#define IDC_PAIR_INFO(p) (1056 + 5 * (p))
#define IDC_MONITOR_NOTE 1062

// Colour: the sliders show the channel chosen in IDC_CHANNEL.
#define IDC_CURVES 1070
#define IDC_CHANNEL 1071
#define IDC_GAMMA 1072
#define IDC_GAMMA_TEXT 1073
#define IDC_BRIGHTNESS 1074
#define IDC_BRIGHTNESS_TEXT 1075
#define IDC_GAMMA_RESET 1084
#define IDC_GAMMA_NOTE 1085

// The keep-or-restore dialog (IDYES keeps, IDNO restores).
#define IDC_KEEP_COUNTDOWN 1090

// Window texts the test program looks for.
#define KVPANEL_SHEET_TITLE "KVHAL Display Settings"
#define KVPANEL_KEEP_TITLE "Keep Display Settings"

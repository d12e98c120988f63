// The settings locations under HKEY_LOCAL_MACHINE and the value names the
// library stores there; the driver's keys are formatted from its DriverNode.
#pragma once

#include "platform.h"

// Buffer sizes for formatted key paths and value names.
const DWORD REGISTRY_PATH_SIZE = 512;
const DWORD REGISTRY_VALUE_NAME_SIZE = 64;

// Locations under HKEY_LOCAL_MACHINE.
extern const CHAR CLASS_ROOT[];               // "System\CurrentControlSet\Services\Class"
extern const CHAR PRODUCT_KEY[];              // "Software\Orvanti\Kelvara 2.0\KVHal"
extern const CHAR DISPLAY_SETTINGS_KEY[];     // "Config\0001\Display\Settings"

// Value names.
extern const CHAR VALUE_LAST_DISPLAY_NODE[];  // "LastDisplayNode"
extern const CHAR VALUE_LAST_REFRESH_RATE[];  // "LastRefreshRate"
extern const CHAR VALUE_VIEWPORT_SIZE[];      // "KVDrvViewportSize"
extern const CHAR VALUE_GAMMA_TABLE[];        // "KVDrvLUT"
extern const CHAR VALUE_REFRESH_RATE[];       // "RefreshRate"
extern const CHAR VALUE_RESOLUTION[];         // "Resolution"
extern const CHAR VALUE_BITS_PER_PIXEL[];     // "BitsPerPixel"

// The driver's settings keys, formatted into zero-filled buffers of
// REGISTRY_PATH_SIZE bytes. Each answers false when the key names no driver
// (an empty DriverNode) and leaves the path empty, which RegistryKey opens
// as no key.
bool formatDriverDefaultKey(CHAR* path, const CHAR* driverNode);
bool formatModeKey(CHAR* path, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height);
bool formatModeKeyDepth8(CHAR* path, const CHAR* driverNode, DWORD width, DWORD height);

// Value names, formatted into zero-filled buffers of REGISTRY_VALUE_NAME_SIZE.
void formatResolutionValueName(CHAR* name, DWORD width, DWORD height);                 // "KVDrv%dx%d"
void formatGeometryValueName(CHAR* name, DWORD width, DWORD height, DWORD refresh);    // "KVDrv%dx%d@%d"
void formatGeometryDepth8ValueName(CHAR* name, DWORD refresh);                         // "KVDrv@%d"

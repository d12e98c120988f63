// The settings locations under HKEY_LOCAL_MACHINE and the value names the
// library stores there; the driver's keys are formatted from its DriverNode.
#pragma once

#include "platform.h"

// Buffer sizes for formatted key paths and value names.
const DWORD REGISTRY_PATH_SIZE = 512;
const DWORD REGISTRY_VALUE_NAME_SIZE = 64;

// Locations under HKEY_LOCAL_MACHINE.
extern const CHAR kClassRoot[];            // "System\CurrentControlSet\Services\Class"
extern const CHAR kProductKey[];           // "Software\Orvanti\Kelvara 2.0\KVHal"
extern const CHAR kDisplaySettingsKey[];   // "Config\0001\Display\Settings"

// Value names.
extern const CHAR kValueLastDisplayNode[];   // "LastDisplayNode"
extern const CHAR kValueLastRefreshRate[];   // "LastRefreshRate"
extern const CHAR kValueViewportSize[];      // "KVDrvViewportSize"
extern const CHAR kValueGammaTable[];        // "KVDrvLUT"
extern const CHAR kValueRefreshRate[];       // "RefreshRate"
extern const CHAR kValueResolution[];        // "Resolution"
extern const CHAR kValueBitsPerPixel[];      // "BitsPerPixel"

// The driver's settings keys, formatted into zero-filled buffers of
// REGISTRY_PATH_SIZE bytes. Each answers false when the key names no driver
// (an empty DriverNode), in which case the caller must not open it.
bool formatDriverDefaultKey(CHAR* path, const CHAR* driverNode);
bool formatModeKey(CHAR* path, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height);
bool formatModeKeyDepth8(CHAR* path, const CHAR* driverNode, DWORD width, DWORD height);

// Value names, formatted into zero-filled buffers of REGISTRY_VALUE_NAME_SIZE.
void formatResolutionValueName(CHAR* name, DWORD width, DWORD height);                 // "KVDrv%dx%d"
void formatGeometryValueName(CHAR* name, DWORD width, DWORD height, DWORD refresh);    // "KVDrv%dx%d@%d"
void formatGeometryDepth8ValueName(CHAR* name, DWORD refresh);                         // "KVDrv@%d"

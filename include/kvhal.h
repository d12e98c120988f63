// KVHal: the display-control object DisplayHal and its seven interfaces.
//
// What a display-settings utility compiles against. On Windows it is served
// by the in-process COM server KVHal.dll (CoCreateInstance with
// CLSID_DisplayHal); on the host build the same declarations are served by
// the library linked against the emulated platform.
//
// Every method other than those of IUnknown returns a HalResult. Outputs are
// cleared before the system or the driver is asked, so a failed call leaves
// zero outputs. List methods take no capacity: the caller provides the room
// that the KVHAL_MAX_* constants below name, and the library never writes
// more than that.
#ifndef KVHAL_H
#define KVHAL_H

#if defined(_WIN32)
#include <windows.h>
#include <unknwn.h>
#else
#include "win32.h"
#endif
#include <stddef.h>

typedef LONG HalResult;
#define HAL_OK ((HalResult)0)
#define HAL_MODE_FAILED ((HalResult)1)
#define HAL_FAIL ((HalResult)4)
#define HAL_BAD_FLAGS ((HalResult)5)
#define HAL_RESTART ((HalResult)6)
#define HAL_SAFE_MODE ((HalResult)9)

// Escape kinds reported in DisplayDeviceRecord::EscapeKind.
#define ESC_KIND_NONE 0
#define ESC_KIND_8888 1
#define ESC_KIND_8889 2

// Capacities the caller must provide for the list methods.
#define KVHAL_MAX_DEVICES 16          // EnumDevices records
#define KVHAL_MAX_MODES 1024          // EnumModes records
#define KVHAL_MAX_RESOLUTIONS 256     // EnumResolutions records
#define KVHAL_MAX_REFRESH_RATES 34    // EnumRefreshRates entries (0, -1 and 32 rates)
#define KVHAL_INFO_TEXT_SIZE 260      // GetInfo text buffer
#define KVHAL_GAMMA_ENTRIES 256       // bytes per gamma channel array
#define KVHAL_DEVICE_NAME_SIZE 255    // longest Open name is 254 characters

// Information numbers of IDriverInfo::GetInfo.
#define KVHAL_INFO_FILE1_NAME 1
#define KVHAL_INFO_FILE1_VERSION 2
#define KVHAL_INFO_FILE1_DATE 3
#define KVHAL_INFO_FILE1_TIME 4
#define KVHAL_INFO_FILE1_SIZE 5
#define KVHAL_INFO_FILE2_NAME 6
#define KVHAL_INFO_FILE2_VERSION 7
#define KVHAL_INFO_FILE2_DATE 8
#define KVHAL_INFO_FILE2_TIME 9
#define KVHAL_INFO_FILE2_SIZE 10
#define KVHAL_INFO_DESCRIPTION 11
#define KVHAL_INFO_VALUE1 12
#define KVHAL_INFO_TEXT2 13
#define KVHAL_INFO_VALUE2 14
#define KVHAL_INFO_TEXT1 15
#define KVHAL_INFO_MEMORY_MB 16
#define KVHAL_INFO_TEXT3 17
#define KVHAL_INFO_REGISTRY_NODE 18

// One display device of EnumDevices; records lie 1032 bytes apart.
struct DisplayDeviceRecord {
  CHAR Name[255];          // the name to pass to Open
  CHAR Description[765];   // the system's device string (the driver's on Windows 95)
  LONG EscapeKind;         // ESC_KIND_*; 0 when Open did not succeed
  LONG AttachedToDesktop;  // 1 or 0
  LONG PrimaryDevice;      // 1 or 0
};
static_assert(sizeof(DisplayDeviceRecord) == 1032, "DisplayDeviceRecord size");
static_assert(offsetof(DisplayDeviceRecord, Name) == 0, "Name");
static_assert(offsetof(DisplayDeviceRecord, Description) == 255, "Description");
static_assert(offsetof(DisplayDeviceRecord, EscapeKind) == 1020, "EscapeKind");
static_assert(offsetof(DisplayDeviceRecord, AttachedToDesktop) == 1024, "AttachedToDesktop");
static_assert(offsetof(DisplayDeviceRecord, PrimaryDevice) == 1028, "PrimaryDevice");

// One mode of EnumModes, as the system lists it.
struct DisplayModeRecord {
  DWORD Width;
  DWORD Height;
  DWORD BitsPerPixel;
};
static_assert(sizeof(DisplayModeRecord) == 12, "DisplayModeRecord size");
static_assert(offsetof(DisplayModeRecord, Width) == 0, "Width");
static_assert(offsetof(DisplayModeRecord, Height) == 4, "Height");
static_assert(offsetof(DisplayModeRecord, BitsPerPixel) == 8, "BitsPerPixel");

// One resolution of EnumResolutions.
struct ResolutionRecord {
  DWORD Width;
  DWORD Height;
};
static_assert(sizeof(ResolutionRecord) == 8, "ResolutionRecord size");
static_assert(offsetof(ResolutionRecord, Width) == 0, "Width");
static_assert(offsetof(ResolutionRecord, Height) == 4, "Height");

// EnumRefreshRates output: entry 0 is 0 (default), entry 1 is -1 (optimal),
// then the rates in hertz.
typedef LONG RefreshRateList[KVHAL_MAX_REFRESH_RATES];
static_assert(sizeof(RefreshRateList) == 136, "RefreshRateList size");

// The monitor as the registry describes it.
struct MonitorInfoRecord {
  DWORD Valid;                   // 1 when filled
  LONG MaxWidth;                 // from "MaxResolution"
  LONG MaxHeight;
  BYTE Reserved[18];             // always zero
  CHAR MonitorDescription[258];  // "DriverDesc", at most 127 characters
};
static_assert(sizeof(MonitorInfoRecord) == 288, "MonitorInfoRecord size");
static_assert(offsetof(MonitorInfoRecord, Valid) == 0, "Valid");
static_assert(offsetof(MonitorInfoRecord, MaxWidth) == 4, "MaxWidth");
static_assert(offsetof(MonitorInfoRecord, MaxHeight) == 8, "MaxHeight");
static_assert(offsetof(MonitorInfoRecord, Reserved) == 12, "Reserved");
static_assert(offsetof(MonitorInfoRecord, MonitorDescription) == 30, "MonitorDescription");

// The four driver values that come back beside a geometry pair.
struct MonitorAdjustInfo {
  LONG Item1;
  LONG Item2;
  LONG Item3;
  LONG Item4;
};
static_assert(sizeof(MonitorAdjustInfo) == 16, "MonitorAdjustInfo size");
static_assert(offsetof(MonitorAdjustInfo, Item1) == 0, "Item1");
static_assert(offsetof(MonitorAdjustInfo, Item2) == 4, "Item2");
static_assert(offsetof(MonitorAdjustInfo, Item3) == 8, "Item3");
static_assert(offsetof(MonitorAdjustInfo, Item4) == 12, "Item4");

// Class and interface identifiers (fixed; never change them).
static const CLSID CLSID_DisplayHal = {
    0x4b5d1c80, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x01}};
static const IID IID_IDisplayDevices = {
    0x4b5d1c81, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x02}};
static const IID IID_IDisplayDevice = {
    0x4b5d1c82, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x03}};
static const IID IID_IDriverInfo = {
    0x4b5d1c83, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x04}};
static const IID IID_IDisplayModes = {
    0x4b5d1c84, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x05}};
static const IID IID_IViewport = {
    0x4b5d1c85, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x06}};
static const IID IID_IMonitorSettings = {
    0x4b5d1c86, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x07}};
static const IID IID_IGammaRamp = {
    0x4b5d1c87, 0x2e63, 0x4a7f, {0x9b, 0x21, 0x5c, 0x0d, 0x7e, 0x4a, 0x11, 0x08}};

// Slots 0-2 of every interface are IUnknown's.
struct IDisplayDevices : public IUnknown {
  // count: devices listed; records: room for KVHAL_MAX_DEVICES.
  virtual HalResult STDMETHODCALLTYPE EnumDevices(LONG* count, DisplayDeviceRecord* records) = 0;
  virtual HalResult STDMETHODCALLTYPE Reserved(DWORD first, DWORD second, DWORD third) = 0;
};

struct IDisplayDevice : public IUnknown {
  // name: "Display", a system device name such as "\\.\Display1", or null
  // for "Display".
  virtual HalResult STDMETHODCALLTYPE Open(const CHAR* name) = 0;
  virtual HalResult STDMETHODCALLTYPE Close() = 0;
};

struct IDriverInfo : public IUnknown {
  // text: room for KVHAL_INFO_TEXT_SIZE bytes.
  virtual HalResult STDMETHODCALLTYPE GetInfo(LONG number, CHAR* text) = 0;
};

struct IDisplayModes : public IUnknown {
  // modes: room for KVHAL_MAX_MODES records.
  virtual HalResult STDMETHODCALLTYPE EnumModes(LONG* count, DisplayModeRecord* modes) = 0;
  virtual HalResult STDMETHODCALLTYPE SetMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HalResult STDMETHODCALLTYPE GetCurrentMode(DWORD* width, DWORD* height,
                                                     DWORD* bitsPerPixel) = 0;
};

struct IViewport : public IUnknown {
  // records: room for KVHAL_MAX_RESOLUTIONS records.
  virtual HalResult STDMETHODCALLTYPE EnumResolutions(DWORD* count, ResolutionRecord* records) = 0;
  virtual HalResult STDMETHODCALLTYPE SetViewportSize(DWORD width, DWORD height) = 0;
  virtual HalResult STDMETHODCALLTYPE GetViewportSize(DWORD* width, DWORD* height) = 0;
  virtual HalResult STDMETHODCALLTYPE SetViewportOrigin(LONG first, LONG second) = 0;
  virtual HalResult STDMETHODCALLTYPE GetViewportOrigin(LONG* first, LONG* second) = 0;
};

struct IMonitorSettings : public IUnknown {
  virtual HalResult STDMETHODCALLTYPE GetMonitorInfo(MonitorInfoRecord* record) = 0;
  // rates: room for KVHAL_MAX_REFRESH_RATES entries.
  virtual HalResult STDMETHODCALLTYPE EnumRefreshRates(DWORD* count, LONG* rates) = 0;
  virtual HalResult STDMETHODCALLTYPE GetRefreshRate(LONG* storedChoice, LONG* rateInEffect) = 0;
  // rate: hertz, or 0 (the system's default) or -1 (optimal).
  virtual HalResult STDMETHODCALLTYPE SetRefreshRate(LONG rate) = 0;
  virtual HalResult STDMETHODCALLTYPE SetMonitorAdjustA(LONG first, LONG second) = 0;
  virtual HalResult STDMETHODCALLTYPE GetMonitorAdjustA(LONG* first, LONG* second,
                                                        MonitorAdjustInfo* info) = 0;
  virtual HalResult STDMETHODCALLTYPE SetMonitorAdjustB(LONG first, LONG second) = 0;
  virtual HalResult STDMETHODCALLTYPE GetMonitorAdjustB(LONG* first, LONG* second,
                                                        MonitorAdjustInfo* info) = 0;
  virtual HalResult STDMETHODCALLTYPE ResetRefreshRate() = 0;
};

struct IGammaRamp : public IUnknown {
  virtual HalResult STDMETHODCALLTYPE IsGammaSupported() = 0;
  // Each channel array holds KVHAL_GAMMA_ENTRIES bytes.
  virtual HalResult STDMETHODCALLTYPE SetGammaRamp(const BYTE* first, const BYTE* second,
                                                   const BYTE* third) = 0;
  virtual HalResult STDMETHODCALLTYPE GetGammaRamp(BYTE* first, BYTE* second, BYTE* third) = 0;
  virtual HalResult STDMETHODCALLTYPE ResetGammaRamp() = 0;
};

// The module's server entry points (exported by KVHal.dll).
extern "C" {
HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
HRESULT STDMETHODCALLTYPE DllCanUnloadNow(void);
HRESULT STDMETHODCALLTYPE DllRegisterServer(void);
HRESULT STDMETHODCALLTYPE DllUnregisterServer(void);
}

#endif  // KVHAL_H

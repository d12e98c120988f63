// DisplayHal: the one COM class of the library. One object carries the seven
// interfaces (IDisplayDevices first, at the object's own address), one
// reference count and the state of the one display device open on it.
//
// Methods are implemented in the file of their subsystem:
//   src/com/display_hal.cpp        construction, IUnknown, Reserved
//   src/device/devices.cpp         EnumDevices, Open, Close
//   src/info/driver_info.cpp       GetInfo
//   src/settings/modes.cpp         EnumModes, SetMode, GetCurrentMode
//   src/settings/viewport.cpp      EnumResolutions, viewport size and origin
//   src/settings/monitor.cpp       GetMonitorInfo, monitor adjustments
//   src/settings/refresh_rates.cpp EnumRefreshRates, Get/Set/ResetRefreshRate
//   src/info/gamma.cpp             the gamma ramp
// A method that needs another interface's method calls it through that
// interface (asModes()->GetCurrentMode(...)), as a client would.
#pragma once

#include "kvhal.h"
#include "platform.h"

class DisplayHal final : public IDisplayDevices,
                         public IDisplayDevice,
                         public IDriverInfo,
                         public IDisplayModes,
                         public IViewport,
                         public IMonitorSettings,
                         public IGammaRamp {
 public:
  static const DWORD kDeviceNameSize = 255;  // at most 254 characters
  static const DWORD kDriverNodeSize = 257;

  // Object memory comes from the global heap; a failed allocation yields a
  // null object rather than an exception.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* memory) noexcept;

  DisplayHal();
  ~DisplayHal();

  // IUnknown, one implementation for all seven interfaces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDisplayDevices
  HalResult STDMETHODCALLTYPE EnumDevices(LONG* count, DisplayDeviceRecord* records) override;
  HalResult STDMETHODCALLTYPE Reserved(DWORD first, DWORD second, DWORD third) override;
  // IDisplayDevice
  HalResult STDMETHODCALLTYPE Open(const CHAR* name) override;
  HalResult STDMETHODCALLTYPE Close() override;
  // IDriverInfo
  HalResult STDMETHODCALLTYPE GetInfo(LONG number, CHAR* text) override;
  // IDisplayModes
  HalResult STDMETHODCALLTYPE EnumModes(LONG* count, DisplayModeRecord* modes) override;
  HalResult STDMETHODCALLTYPE SetMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HalResult STDMETHODCALLTYPE GetCurrentMode(DWORD* width, DWORD* height, DWORD* bitsPerPixel) override;
  // IViewport
  HalResult STDMETHODCALLTYPE EnumResolutions(DWORD* count, ResolutionRecord* records) override;
  HalResult STDMETHODCALLTYPE SetViewportSize(DWORD width, DWORD height) override;
  HalResult STDMETHODCALLTYPE GetViewportSize(DWORD* width, DWORD* height) override;
  HalResult STDMETHODCALLTYPE SetViewportOrigin(LONG first, LONG second) override;
  HalResult STDMETHODCALLTYPE GetViewportOrigin(LONG* first, LONG* second) override;
  // IMonitorSettings
  HalResult STDMETHODCALLTYPE GetMonitorInfo(MonitorInfoRecord* record) override;
  HalResult STDMETHODCALLTYPE EnumRefreshRates(DWORD* count, LONG* rates) override;
  HalResult STDMETHODCALLTYPE GetRefreshRate(LONG* storedChoice, LONG* rateInEffect) override;
  HalResult STDMETHODCALLTYPE SetRefreshRate(LONG rate) override;
  HalResult STDMETHODCALLTYPE SetMonitorAdjustA(LONG first, LONG second) override;
  HalResult STDMETHODCALLTYPE GetMonitorAdjustA(LONG* first, LONG* second, MonitorAdjustInfo* info) override;
  HalResult STDMETHODCALLTYPE SetMonitorAdjustB(LONG first, LONG second) override;
  HalResult STDMETHODCALLTYPE GetMonitorAdjustB(LONG* first, LONG* second, MonitorAdjustInfo* info) override;
  HalResult STDMETHODCALLTYPE ResetRefreshRate() override;
  // IGammaRamp
  HalResult STDMETHODCALLTYPE IsGammaSupported() override;
  HalResult STDMETHODCALLTYPE SetGammaRamp(const BYTE* first, const BYTE* second, const BYTE* third) override;
  HalResult STDMETHODCALLTYPE GetGammaRamp(BYTE* first, BYTE* second, BYTE* third) override;
  HalResult STDMETHODCALLTYPE ResetGammaRamp() override;

  // The object's own interface tables, for calls from one interface to another.
  IDisplayDevices* asDevices() { return static_cast<IDisplayDevices*>(this); }
  IDisplayDevice* asDevice() { return static_cast<IDisplayDevice*>(this); }
  IDriverInfo* asDriverInfo() { return static_cast<IDriverInfo*>(this); }
  IDisplayModes* asModes() { return static_cast<IDisplayModes*>(this); }
  IViewport* asViewport() { return static_cast<IViewport*>(this); }
  IMonitorSettings* asMonitor() { return static_cast<IMonitorSettings*>(this); }
  IGammaRamp* asGamma() { return static_cast<IGammaRamp*>(this); }

  // Fields, in the order the object keeps them.
  LONG referenceCount;       // changed only by interlocked increment/decrement
  DWORD opened;              // 0 or 1
  DWORD escapeNumber;        // 8889, 8888, or 0 for none
  BYTE* capabilityMap;       // locked movable global block, owned; null when none
  DWORD capabilityCount;     // commands the capability map covers
  CHAR DeviceName[kDeviceNameSize];
  CHAR DriverNode[kDriverNodeSize];

  // Unlocks and frees the capability map, if one is held; count back to 0.
  void releaseCapabilityMap();
};

// Count of live DisplayHal objects in the process (keeps the module loaded).
extern LONG g_liveObjectCount;

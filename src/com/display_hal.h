// DisplayHal: the one COM class of the library. One object carries the seven
// interfaces (IDisplayDevices first, at the object's own address), one
// reference count and the DeviceState of the one display device open on it.
//
// The object's own files hold its lifetime and the device methods:
//   src/com/display_hal.cpp   construction, IUnknown
//   src/com/devices.cpp       EnumDevices, Open, Close
//   src/com/method_table.cpp  every other method, forwarded to its subsystem
// The subsystems are functions over the DeviceState:
//   src/info/driver_info.h       GetInfo
//   src/settings/modes.h         EnumModes, SetMode, GetCurrentMode
//   src/settings/viewport.h      EnumResolutions, viewport size and origin
//   src/settings/monitor.h       GetMonitorInfo, monitor adjustments
//   src/settings/refresh_rates.h EnumRefreshRates, Get/Set/ResetRefreshRate
//   src/info/gamma.h             the gamma ramp
// A method that needs another interface's method is handed that interface
// and calls it through its table, as a client would.
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"
#include "platform.h"

// Whether two identifiers are the same, byte for byte (QueryInterface of the
// object and of its class factory, DllGetClassObject).
bool sameGuid(REFIID a, REFIID b);

class DisplayHal final : public IDisplayDevices,
                         public IDisplayDevice,
                         public IDriverInfo,
                         public IDisplayModes,
                         public IViewport,
                         public IMonitorSettings,
                         public IGammaRamp,
                         public DeviceState {
 public:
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

  // After the interface parts come the DeviceState fields (opened flag,
  // escape number, capability map and count, DeviceName, DriverNode), then:
  LONG referenceCount;  // changed only by interlocked increment/decrement
};

// Count of live DisplayHal objects in the process (keeps the module loaded).
extern LONG g_liveObjectCount;

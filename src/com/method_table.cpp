// The interface methods of DisplayHal other than IUnknown and the device
// methods (devices.cpp): each hands its subsystem the object's DeviceState
// and the interfaces the method calls on the same object.
#include "com/display_hal.h"
#include "info/driver_info.h"
#include "info/gamma.h"
#include "settings/modes.h"
#include "settings/monitor.h"
#include "settings/refresh_rates.h"
#include "settings/viewport.h"

// IDisplayDevices

HalResult STDMETHODCALLTYPE DisplayHal::Reserved(DWORD, DWORD, DWORD) { return HAL_OK; }

// IDriverInfo

HalResult STDMETHODCALLTYPE DisplayHal::GetInfo(LONG number, CHAR* text) { return getInfo(this, number, text); }

// IDisplayModes

HalResult STDMETHODCALLTYPE DisplayHal::EnumModes(LONG* count, DisplayModeRecord* modes) {
  return enumModes(this, count, modes);
}

HalResult STDMETHODCALLTYPE DisplayHal::SetMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  return setMode(this, width, height, bitsPerPixel);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetCurrentMode(DWORD* width, DWORD* height, DWORD* bitsPerPixel) {
  return getCurrentMode(this, width, height, bitsPerPixel);
}

// IViewport

HalResult STDMETHODCALLTYPE DisplayHal::EnumResolutions(DWORD* count, ResolutionRecord* records) {
  return enumResolutions(this, asModes(), count, records);
}

HalResult STDMETHODCALLTYPE DisplayHal::SetViewportSize(DWORD width, DWORD height) {
  return setViewportSize(this, asModes(), width, height);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetViewportSize(DWORD* width, DWORD* height) {
  return getViewportSize(this, asModes(), width, height);
}

HalResult STDMETHODCALLTYPE DisplayHal::SetViewportOrigin(LONG first, LONG second) {
  return setViewportOrigin(this, first, second);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetViewportOrigin(LONG* first, LONG* second) {
  return getViewportOrigin(this, first, second);
}

// IMonitorSettings

HalResult STDMETHODCALLTYPE DisplayHal::GetMonitorInfo(MonitorInfoRecord* record) { return getMonitorInfo(record); }

HalResult STDMETHODCALLTYPE DisplayHal::EnumRefreshRates(DWORD* count, LONG* rates) {
  return enumRefreshRates(this, asModes(), count, rates);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetRefreshRate(LONG* storedChoice, LONG* rateInEffect) {
  return getRefreshRate(this, asModes(), asViewport(), storedChoice, rateInEffect);
}

HalResult STDMETHODCALLTYPE DisplayHal::SetRefreshRate(LONG rate) {
  return setRefreshRate(this, asModes(), asViewport(), rate);
}

HalResult STDMETHODCALLTYPE DisplayHal::SetMonitorAdjustA(LONG first, LONG second) {
  return setMonitorAdjustA(this, asViewport(), asMonitor(), first, second);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetMonitorAdjustA(LONG* first, LONG* second, MonitorAdjustInfo* info) {
  return getMonitorAdjustA(this, first, second, info);
}

HalResult STDMETHODCALLTYPE DisplayHal::SetMonitorAdjustB(LONG first, LONG second) {
  return setMonitorAdjustB(this, asViewport(), asMonitor(), first, second);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetMonitorAdjustB(LONG* first, LONG* second, MonitorAdjustInfo* info) {
  return getMonitorAdjustB(this, first, second, info);
}

HalResult STDMETHODCALLTYPE DisplayHal::ResetRefreshRate() {
  return resetRefreshRate(this, asViewport(), asMonitor());
}

// IGammaRamp

HalResult STDMETHODCALLTYPE DisplayHal::IsGammaSupported() { return isGammaSupported(this); }

HalResult STDMETHODCALLTYPE DisplayHal::SetGammaRamp(const BYTE* first, const BYTE* second, const BYTE* third) {
  return setGammaRamp(this, first, second, third);
}

HalResult STDMETHODCALLTYPE DisplayHal::GetGammaRamp(BYTE* first, BYTE* second, BYTE* third) {
  return getGammaRamp(this, first, second, third);
}

HalResult STDMETHODCALLTYPE DisplayHal::ResetGammaRamp() { return resetGammaRamp(this); }

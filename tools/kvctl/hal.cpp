#include "hal.h"

#include <string.h>

namespace kvctl {

namespace {

template <typename Interface>
bool query(IUnknown* unknown, REFIID iid, Interface** out) {
  void* pointer = nullptr;
  if (FAILED(unknown->QueryInterface(iid, &pointer)) || !pointer) return false;
  *out = static_cast<Interface*>(pointer);
  return true;
}

template <typename Interface>
void release(Interface*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

std::string args(std::initializer_list<long> values) {
  std::string text;
  for (long v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

}  // namespace

std::string halResultName(HalResult result) {
  switch (result) {
    case HAL_OK: return "HAL_OK";
    case HAL_MODE_FAILED: return "HAL_MODE_FAILED";
    case HAL_FAIL: return "HAL_FAIL";
    case HAL_BAD_FLAGS: return "HAL_BAD_FLAGS";
    case HAL_RESTART: return "HAL_RESTART";
    case HAL_SAFE_MODE: return "HAL_SAFE_MODE";
  }
  return std::to_string(static_cast<long>(result));
}

Hal::~Hal() {
  release(devices_);
  release(device_);
  release(info_);
  release(modes_);
  release(viewport_);
  release(monitor_);
  release(gamma_);
  release(unknown_);
}

bool Hal::create(HRESULT* hr) {
  unknown_ = backend_.createDisplayHal(hr);
  if (!unknown_) return false;
  bool ok = query(unknown_, IID_IDisplayDevices, &devices_) && query(unknown_, IID_IDisplayDevice, &device_) &&
            query(unknown_, IID_IDriverInfo, &info_) && query(unknown_, IID_IDisplayModes, &modes_) &&
            query(unknown_, IID_IViewport, &viewport_) && query(unknown_, IID_IMonitorSettings, &monitor_) &&
            query(unknown_, IID_IGammaRamp, &gamma_);
  if (!ok) *hr = E_NOINTERFACE;
  return ok;
}

bool Hal::skips(const std::string& call) {
  if (!skipChanges_) return false;
  skipped_.push_back(call);
  return true;
}

HalResult Hal::traced(const std::string& call, HalResult result) {
  backend_.afterCall(call, result);
  return result;
}

HalResult Hal::enumDevices(std::vector<DisplayDeviceRecord>& devices) {
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  const std::string call = "IDisplayDevices::EnumDevices";
  before(call);
  HalResult result = traced(call, devices_->EnumDevices(&count, records.data()));
  if (count < 0) count = 0;
  if (count > KVHAL_MAX_DEVICES) count = KVHAL_MAX_DEVICES;
  devices.assign(records.begin(), records.begin() + count);
  return result;
}

HalResult Hal::open(const std::string& name) {
  const std::string call = "IDisplayDevice::Open(\"" + name + "\")";
  before(call);
  return traced(call, device_->Open(name.c_str()));
}

HalResult Hal::close() {
  const std::string call = "IDisplayDevice::Close";
  before(call);
  return traced(call, device_->Close());
}

HalResult Hal::getInfo(LONG number, std::string& text) {
  CHAR buffer[KVHAL_INFO_TEXT_SIZE + 1] = {};
  const std::string call = "IDriverInfo::GetInfo(" + args({number}) + ")";
  before(call);
  HalResult result = traced(call, info_->GetInfo(number, buffer));
  text.assign(buffer, strnlen(buffer, KVHAL_INFO_TEXT_SIZE));
  return result;
}

HalResult Hal::enumModes(std::vector<Mode>& modes) {
  std::vector<DisplayModeRecord> records(KVHAL_MAX_MODES);
  LONG count = 0;
  const std::string call = "IDisplayModes::EnumModes";
  before(call);
  HalResult result = traced(call, modes_->EnumModes(&count, records.data()));
  if (count < 0) count = 0;
  if (count > KVHAL_MAX_MODES) count = KVHAL_MAX_MODES;
  modes.clear();
  for (LONG i = 0; i < count; ++i) modes.push_back({records[i].Width, records[i].Height, records[i].BitsPerPixel});
  return result;
}

HalResult Hal::setMode(const Mode& mode) {
  const std::string call = "IDisplayModes::SetMode(" + args({(long)mode.width, (long)mode.height, (long)mode.bitsPerPixel}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, modes_->SetMode(mode.width, mode.height, mode.bitsPerPixel));
}

HalResult Hal::getCurrentMode(Mode& mode) {
  const std::string call = "IDisplayModes::GetCurrentMode";
  before(call);
  return traced(call, modes_->GetCurrentMode(&mode.width, &mode.height, &mode.bitsPerPixel));
}

HalResult Hal::enumResolutions(std::vector<ResolutionRecord>& resolutions) {
  std::vector<ResolutionRecord> records(KVHAL_MAX_RESOLUTIONS);
  DWORD count = 0;
  const std::string call = "IViewport::EnumResolutions";
  before(call);
  HalResult result = traced(call, viewport_->EnumResolutions(&count, records.data()));
  if (count > KVHAL_MAX_RESOLUTIONS) count = KVHAL_MAX_RESOLUTIONS;
  resolutions.assign(records.begin(), records.begin() + count);
  return result;
}

HalResult Hal::setViewportSize(DWORD width, DWORD height) {
  const std::string call = "IViewport::SetViewportSize(" + args({(long)width, (long)height}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, viewport_->SetViewportSize(width, height));
}

HalResult Hal::getViewportSize(DWORD& width, DWORD& height) {
  const std::string call = "IViewport::GetViewportSize";
  before(call);
  return traced(call, viewport_->GetViewportSize(&width, &height));
}

HalResult Hal::setViewportOrigin(LONG first, LONG second) {
  const std::string call = "IViewport::SetViewportOrigin(" + args({first, second}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, viewport_->SetViewportOrigin(first, second));
}

HalResult Hal::getViewportOrigin(LONG& first, LONG& second) {
  const std::string call = "IViewport::GetViewportOrigin";
  before(call);
  return traced(call, viewport_->GetViewportOrigin(&first, &second));
}

HalResult Hal::getMonitorInfo(MonitorInfoRecord& record) {
  memset(&record, 0, sizeof record);
  const std::string call = "IMonitorSettings::GetMonitorInfo";
  before(call);
  return traced(call, monitor_->GetMonitorInfo(&record));
}

HalResult Hal::enumRefreshRates(std::vector<LONG>& rates) {
  RefreshRateList list = {};
  DWORD count = 0;
  const std::string call = "IMonitorSettings::EnumRefreshRates";
  before(call);
  HalResult result = traced(call, monitor_->EnumRefreshRates(&count, list));
  if (count > KVHAL_MAX_REFRESH_RATES) count = KVHAL_MAX_REFRESH_RATES;
  rates.assign(list, list + count);
  return result;
}

HalResult Hal::getRefreshRate(LONG& storedChoice, LONG& rateInEffect) {
  const std::string call = "IMonitorSettings::GetRefreshRate";
  before(call);
  return traced(call, monitor_->GetRefreshRate(&storedChoice, &rateInEffect));
}

HalResult Hal::setRefreshRate(LONG rate) {
  const std::string call = "IMonitorSettings::SetRefreshRate(" + args({rate}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, monitor_->SetRefreshRate(rate));
}

HalResult Hal::resetRefreshRate() {
  const std::string call = "IMonitorSettings::ResetRefreshRate";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, monitor_->ResetRefreshRate());
}

HalResult Hal::setMonitorAdjust(char pair, LONG first, LONG second) {
  const std::string call = std::string("IMonitorSettings::SetMonitorAdjust") + (pair == 'a' ? "A" : "B") + "(" +
                           args({first, second}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, pair == 'a' ? monitor_->SetMonitorAdjustA(first, second)
                                  : monitor_->SetMonitorAdjustB(first, second));
}

HalResult Hal::getMonitorAdjust(char pair, AdjustPair& values) {
  const std::string call = std::string("IMonitorSettings::GetMonitorAdjust") + (pair == 'a' ? "A" : "B");
  before(call);
  return traced(call, pair == 'a' ? monitor_->GetMonitorAdjustA(&values.first, &values.second, &values.info)
                                  : monitor_->GetMonitorAdjustB(&values.first, &values.second, &values.info));
}

HalResult Hal::isGammaSupported() {
  const std::string call = "IGammaRamp::IsGammaSupported";
  before(call);
  return traced(call, gamma_->IsGammaSupported());
}

HalResult Hal::setGammaRamp(const GammaRamp& ramp) {
  const std::string call = "IGammaRamp::SetGammaRamp";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, gamma_->SetGammaRamp(ramp.red.data(), ramp.green.data(), ramp.blue.data()));
}

HalResult Hal::getGammaRamp(GammaRamp& ramp) {
  const std::string call = "IGammaRamp::GetGammaRamp";
  before(call);
  return traced(call, gamma_->GetGammaRamp(ramp.red.data(), ramp.green.data(), ramp.blue.data()));
}

HalResult Hal::resetGammaRamp() {
  const std::string call = "IGammaRamp::ResetGammaRamp";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, gamma_->ResetGammaRamp());
}

}  // namespace kvctl

#include "hal.h"

#include <string.h>

#include "result_names.h"

namespace kvctl {

namespace {

std::string args(std::initializer_list<long> values) {
  std::string text;
  for (long v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

}  // namespace

std::string halResultName(HalResult result) {
  const char* name = kvhal_result_name(result);
  return name ? name : std::to_string(static_cast<long>(result));
}

Hal::~Hal() {
  client::releaseInterfaces(held_);
  if (unknown_) unknown_->Release();
}

bool Hal::create(HRESULT* hr) {
  unknown_ = backend_.createDisplayHal(hr);
  if (!unknown_) return false;
  bool ok = client::queryInterfaces(unknown_, held_);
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
  HalResult result = traced(call, held_.devices->EnumDevices(&count, records.data()));
  if (count < 0) count = 0;
  if (count > KVHAL_MAX_DEVICES) count = KVHAL_MAX_DEVICES;
  devices.assign(records.begin(), records.begin() + count);
  return result;
}

HalResult Hal::open(const std::string& name) {
  const std::string call = "IDisplayDevice::Open(\"" + name + "\")";
  before(call);
  return traced(call, held_.device->Open(name.c_str()));
}

HalResult Hal::close() {
  const std::string call = "IDisplayDevice::Close";
  before(call);
  return traced(call, held_.device->Close());
}

HalResult Hal::getInfo(LONG number, std::string& text) {
  CHAR buffer[KVHAL_INFO_TEXT_SIZE + 1] = {};
  const std::string call = "IDriverInfo::GetInfo(" + args({number}) + ")";
  before(call);
  HalResult result = traced(call, held_.info->GetInfo(number, buffer));
  text.assign(buffer, strnlen(buffer, KVHAL_INFO_TEXT_SIZE));
  return result;
}

HalResult Hal::enumModes(std::vector<Mode>& modes) {
  std::vector<DisplayModeRecord> records(KVHAL_MAX_MODES);
  LONG count = 0;
  const std::string call = "IDisplayModes::EnumModes";
  before(call);
  HalResult result = traced(call, held_.modes->EnumModes(&count, records.data()));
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
  return traced(call, held_.modes->SetMode(mode.width, mode.height, mode.bitsPerPixel));
}

HalResult Hal::getCurrentMode(Mode& mode) {
  const std::string call = "IDisplayModes::GetCurrentMode";
  before(call);
  return traced(call, held_.modes->GetCurrentMode(&mode.width, &mode.height, &mode.bitsPerPixel));
}

HalResult Hal::enumResolutions(std::vector<ResolutionRecord>& resolutions) {
  std::vector<ResolutionRecord> records(KVHAL_MAX_RESOLUTIONS);
  DWORD count = 0;
  const std::string call = "IViewport::EnumResolutions";
  before(call);
  HalResult result = traced(call, held_.viewport->EnumResolutions(&count, records.data()));
  if (count > KVHAL_MAX_RESOLUTIONS) count = KVHAL_MAX_RESOLUTIONS;
  resolutions.assign(records.begin(), records.begin() + count);
  return result;
}

HalResult Hal::setViewportSize(DWORD width, DWORD height) {
  const std::string call = "IViewport::SetViewportSize(" + args({(long)width, (long)height}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, held_.viewport->SetViewportSize(width, height));
}

HalResult Hal::getViewportSize(DWORD& width, DWORD& height) {
  const std::string call = "IViewport::GetViewportSize";
  before(call);
  return traced(call, held_.viewport->GetViewportSize(&width, &height));
}

HalResult Hal::setViewportOrigin(LONG first, LONG second) {
  const std::string call = "IViewport::SetViewportOrigin(" + args({first, second}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, held_.viewport->SetViewportOrigin(first, second));
}

HalResult Hal::getViewportOrigin(LONG& first, LONG& second) {
  const std::string call = "IViewport::GetViewportOrigin";
  before(call);
  return traced(call, held_.viewport->GetViewportOrigin(&first, &second));
}

HalResult Hal::getMonitorInfo(MonitorInfoRecord& record) {
  memset(&record, 0, sizeof record);
  const std::string call = "IMonitorSettings::GetMonitorInfo";
  before(call);
  return traced(call, held_.monitor->GetMonitorInfo(&record));
}

HalResult Hal::enumRefreshRates(std::vector<LONG>& rates) {
  RefreshRateList list = {};
  DWORD count = 0;
  const std::string call = "IMonitorSettings::EnumRefreshRates";
  before(call);
  HalResult result = traced(call, held_.monitor->EnumRefreshRates(&count, list));
  if (count > KVHAL_MAX_REFRESH_RATES) count = KVHAL_MAX_REFRESH_RATES;
  rates.assign(list, list + count);
  return result;
}

HalResult Hal::getRefreshRate(LONG& storedChoice, LONG& rateInEffect) {
  const std::string call = "IMonitorSettings::GetRefreshRate";
  before(call);
  return traced(call, held_.monitor->GetRefreshRate(&storedChoice, &rateInEffect));
}

HalResult Hal::setRefreshRate(LONG rate) {
  const std::string call = "IMonitorSettings::SetRefreshRate(" + args({rate}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, held_.monitor->SetRefreshRate(rate));
}

HalResult Hal::resetRefreshRate() {
  const std::string call = "IMonitorSettings::ResetRefreshRate";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, held_.monitor->ResetRefreshRate());
}

HalResult Hal::setMonitorAdjust(char pair, LONG first, LONG second) {
  const std::string call = std::string("IMonitorSettings::SetMonitorAdjust") + (pair == 'a' ? "A" : "B") + "(" +
                           args({first, second}) + ")";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, pair == 'a' ? held_.monitor->SetMonitorAdjustA(first, second)
                                  : held_.monitor->SetMonitorAdjustB(first, second));
}

HalResult Hal::getMonitorAdjust(char pair, AdjustPair& values) {
  const std::string call = std::string("IMonitorSettings::GetMonitorAdjust") + (pair == 'a' ? "A" : "B");
  before(call);
  return traced(call, pair == 'a' ? held_.monitor->GetMonitorAdjustA(&values.first, &values.second, &values.info)
                                  : held_.monitor->GetMonitorAdjustB(&values.first, &values.second, &values.info));
}

HalResult Hal::isGammaSupported() {
  const std::string call = "IGammaRamp::IsGammaSupported";
  before(call);
  return traced(call, held_.gamma->IsGammaSupported());
}

HalResult Hal::setGammaRamp(const GammaRamp& ramp) {
  const std::string call = "IGammaRamp::SetGammaRamp";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, held_.gamma->SetGammaRamp(ramp.red.data(), ramp.green.data(), ramp.blue.data()));
}

HalResult Hal::getGammaRamp(GammaRamp& ramp) {
  const std::string call = "IGammaRamp::GetGammaRamp";
  before(call);
  return traced(call, held_.gamma->GetGammaRamp(ramp.red.data(), ramp.green.data(), ramp.blue.data()));
}

HalResult Hal::resetGammaRamp() {
  const std::string call = "IGammaRamp::ResetGammaRamp";
  if (skips(call)) return HAL_OK;
  before(call);
  return traced(call, held_.gamma->ResetGammaRamp());
}

}  // namespace kvctl

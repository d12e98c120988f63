// kvctl's handle on one DisplayHal: the seven interface pointers, queried
// once, and each method called with its outputs in C++ types. Every call is
// bracketed through the backend (for the trace) with its arguments and
// result as text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "backend.h"
#include "interfaces.h"
#include "kvhal.h"

namespace kvctl {

struct Mode {
  DWORD width = 0, height = 0, bitsPerPixel = 0;
  bool operator==(const Mode& o) const {
    return width == o.width && height == o.height && bitsPerPixel == o.bitsPerPixel;
  }
};

struct GammaRamp {
  std::array<BYTE, KVHAL_GAMMA_ENTRIES> red{}, green{}, blue{};  // first, second, third channel
};

struct AdjustPair {
  LONG first = 0, second = 0;
  MonitorAdjustInfo info{};
};

class Hal {
 public:
  explicit Hal(Backend& backend) : backend_(backend) {}
  ~Hal();
  Hal(const Hal&) = delete;
  Hal& operator=(const Hal&) = delete;

  // Creates the object and queries the seven interfaces; false with the COM
  // failure in `hr`.
  bool create(HRESULT* hr);

  HalResult enumDevices(std::vector<DisplayDeviceRecord>& devices);
  HalResult open(const std::string& name);
  HalResult close();
  HalResult getInfo(LONG number, std::string& text);
  HalResult enumModes(std::vector<Mode>& modes);
  HalResult setMode(const Mode& mode);
  HalResult getCurrentMode(Mode& mode);
  HalResult enumResolutions(std::vector<ResolutionRecord>& resolutions);
  HalResult setViewportSize(DWORD width, DWORD height);
  HalResult getViewportSize(DWORD& width, DWORD& height);
  HalResult setViewportOrigin(LONG first, LONG second);
  HalResult getViewportOrigin(LONG& first, LONG& second);
  HalResult getMonitorInfo(MonitorInfoRecord& record);
  HalResult enumRefreshRates(std::vector<LONG>& rates);
  HalResult getRefreshRate(LONG& storedChoice, LONG& rateInEffect);
  HalResult setRefreshRate(LONG rate);
  HalResult resetRefreshRate();
  HalResult setMonitorAdjust(char pair, LONG first, LONG second);
  HalResult getMonitorAdjust(char pair, AdjustPair& values);
  HalResult isGammaSupported();
  HalResult setGammaRamp(const GammaRamp& ramp);
  HalResult getGammaRamp(GammaRamp& ramp);
  HalResult resetGammaRamp();

  // --dry-run where the backend does not rehearse: the changing methods
  // (Set..., Reset...) are not called and answer HAL_OK; `skipped` lists them.
  void skipChanges() { skipChanges_ = true; }
  const std::vector<std::string>& skipped() const { return skipped_; }

 private:
  // True (and recorded) when a changing call is to be skipped.
  bool skips(const std::string& call);
  HalResult traced(const std::string& call, HalResult result);
  void before(const std::string& call) { backend_.beforeCall(call); }

  Backend& backend_;
  IUnknown* unknown_ = nullptr;
  client::Interfaces held_;
  bool skipChanges_ = false;
  std::vector<std::string> skipped_;
};

// "HAL_OK", "HAL_FAIL", ... (the client layer's names) or the number.
std::string halResultName(HalResult result);

}  // namespace kvctl

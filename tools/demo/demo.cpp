// kvhal_demo: the sequence a display-settings utility runs, on the emulated
// default machine (Windows 98 SE, two displays with one driver of each
// escape kind, a monitor, driver files and settings keys): list the devices,
// open the primary display, show every setting it reports, close.
//
// It reaches the library only as a client does, through kvhal.h and the
// client layer (tools/client: the seven interfaces, the offered rates, the
// result names; the object made by the session of tests/support); the emulated
// machine is set up through its own test API. On the host the library is
// linked in; the Windows build runs the real KVHal.dll found beside the
// program, bound to the emulated machine (binder/), so both print the same
// session.

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#if defined(_WIN32)
// Defines the identifiers that kvhal.h declares, once for the program (on the
// host the library defines them).
#include <windows.h>
#include <initguid.h>
#endif

#include "emu/machine.h"
#include "kvhal.h"
#include "refresh_rates.h"
#include "result_names.h"
#include "client_support/session.h"
#if defined(_WIN32)
#include "binding.h"
#endif

namespace {

#if defined(_WIN32)
binder::Binding g_library;

// KVHal.dll beside the program, bound to the emulated machine; false, with
// the reason printed, when it does not load or imports what the emulation
// does not serve.
bool openLibrary() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dll(path);
  dll = dll.substr(0, dll.find_last_of("\\/") + 1) + "KVHal.dll";
  if (g_library.load(dll.c_str())) return true;
  if (g_library.module() == nullptr) printf("%s does not load.\n", dll.c_str());
  for (const std::string& import : g_library.unserved()) printf("Not served by the emulation: %s\n", import.c_str());
  return false;
}

template <typename Function>
Function libraryFunction(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(g_library.module(), name)));
}
#else
bool openLibrary() { return true; }
#endif

const char* resultName(HalResult result) {
  const char* name = kvhal_result_name(result);
  return name ? name : "unknown result";
}

std::string notAnswered(HalResult result) { return std::string("(not available: ") + resultName(result) + ")"; }

void heading(const char* title) { printf("\n%s\n", title); }

// One labelled line; labels align in one column.
void field(const std::string& label, const std::string& value) { printf("  %-20s %s\n", label.c_str(), value.c_str()); }

std::string size(DWORD width, DWORD height) { return std::to_string(width) + " x " + std::to_string(height); }

const char* kindName(LONG kind) {
  switch (kind) {
    case ESC_KIND_8889: return "escape 8889";
    case ESC_KIND_8888: return "escape 8888";
    default: return "no driver";
  }
}

const char* yesNo(LONG flag) { return flag ? "yes" : "no"; }

std::string joined(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

using support::Session;

// Prints the device list; answers the name of the primary display.
std::string showDevices(Session& hal) {
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  hal.devices->EnumDevices(&count, records.data());
  heading("Display devices");
  printf("  %-3s %-16s %-12s %-9s %-8s %s\n", "#", "Name", "Driver", "Attached", "Primary", "Description");
  std::string primary;
  for (LONG i = 0; i < count; ++i) {
    const DisplayDeviceRecord& r = records[i];
    printf("  %-3ld %-16s %-12s %-9s %-8s %s\n", (long)(i + 1), r.Name, kindName(r.EscapeKind),
           yesNo(r.AttachedToDesktop), yesNo(r.PrimaryDevice), r.Description);
    if (r.PrimaryDevice && primary.empty()) primary = r.Name;
  }
  if (count == 0) printf("  (none listed)\n");
  return primary.empty() ? "Display" : primary;
}

// The system lists each mode once per refresh rate; show each resolution
// once with its colour depths, in the system's order.
void showModes(Session& hal) {
  std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
  LONG count = 0;
  hal.modes->EnumModes(&count, modes.data());
  std::vector<std::pair<std::string, std::vector<std::string>>> byResolution;
  for (LONG i = 0; i < count; ++i) {
    std::string resolution = size(modes[i].Width, modes[i].Height);
    std::string depth = std::to_string(modes[i].BitsPerPixel);
    auto it = byResolution.begin();
    while (it != byResolution.end() && it->first != resolution) ++it;
    if (it == byResolution.end()) it = byResolution.insert(byResolution.end(), {resolution, {}});
    bool known = false;
    for (const std::string& d : it->second) known = known || d == depth;
    if (!known) it->second.push_back(depth);
  }
  heading("Display modes");
  DWORD width = 0, height = 0, bpp = 0;
  hal.modes->GetCurrentMode(&width, &height, &bpp);
  field("Current mode", size(width, height) + ", " + std::to_string(bpp) + " bits per pixel");
  field("Modes listed", std::to_string(count));
  for (const auto& entry : byResolution) field("  " + entry.first, joined(entry.second) + " bits per pixel");
}

void showViewport(Session& hal) {
  heading("Resolutions and viewport");
  std::vector<ResolutionRecord> records(KVHAL_MAX_RESOLUTIONS);
  DWORD count = 0;
  HalResult listed = hal.viewport->EnumResolutions(&count, records.data());
  std::vector<std::string> resolutions;
  for (DWORD i = 0; i < count; ++i) resolutions.push_back(size(records[i].Width, records[i].Height));
  field("Resolutions", listed == HAL_OK ? joined(resolutions) : notAnswered(listed));
  DWORD width = 0, height = 0;
  hal.viewport->GetViewportSize(&width, &height);
  field("Viewport size", size(width, height));
  LONG first = 0, second = 0;
  HalResult origin = hal.viewport->GetViewportOrigin(&first, &second);
  field("Viewport origin",
        origin == HAL_OK ? std::to_string(first) + ", " + std::to_string(second) : notAnswered(origin));
}

std::string rateText(LONG rate) {
  if (rate == 0) return "default";
  if (rate == -1) return "optimal";
  return std::to_string(rate) + " Hz";
}

void showRefreshRates(Session& hal) {
  heading("Refresh rate");
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  DWORD count = 0;
  HalResult listed = hal.monitor->EnumRefreshRates(&count, rates);
  LONG stored = 0, inEffect = 0;
  HalResult read = hal.monitor->GetRefreshRate(&stored, &inEffect);
  client::OfferedRates hertz = client::offeredRates(rates, listed == HAL_OK ? count : 0, read == HAL_OK ? stored : 0);
  std::vector<std::string> offered = {rateText(0), rateText(-1)};
  for (int i = 0; i < hertz.count; ++i) offered.push_back(rateText(hertz.hertz[i]));
  field("Offered", listed == HAL_OK ? joined(offered) : notAnswered(listed));
  if (read != HAL_OK) {
    field("Stored choice", notAnswered(read));
    return;
  }
  field("Stored choice", rateText(stored));
  field("In effect", std::to_string(inEffect) + " Hz");
}

void showAdjustPair(const char* label, HalResult result, LONG first, LONG second, const MonitorAdjustInfo& info) {
  if (result != HAL_OK) {
    field(label, notAnswered(result));
    return;
  }
  char text[128];
  snprintf(text, sizeof text, "%ld, %ld   (driver info %ld %ld %ld %ld)", (long)first, (long)second,
           (long)info.Item1, (long)info.Item2, (long)info.Item3, (long)info.Item4);
  field(label, text);
}

void showMonitor(Session& hal) {
  heading("Monitor");
  MonitorInfoRecord record;
  HalResult described = hal.monitor->GetMonitorInfo(&record);
  if (described != HAL_OK) {
    field("Description", notAnswered(described));
  } else if (!record.Valid) {
    field("Description", "(no mode list for the monitor)");
  } else {
    field("Description", record.MonitorDescription);
    field("Largest resolution", size((DWORD)record.MaxWidth, (DWORD)record.MaxHeight));
  }
  LONG first = 0, second = 0;
  MonitorAdjustInfo info;
  HalResult a = hal.monitor->GetMonitorAdjustA(&first, &second, &info);
  showAdjustPair("Adjustment A", a, first, second, info);
  HalResult b = hal.monitor->GetMonitorAdjustB(&first, &second, &info);
  showAdjustPair("Adjustment B", b, first, second, info);
}

void showGamma(Session& hal) {
  heading("Gamma ramp");
  bool supported = hal.gamma->IsGammaSupported() == HAL_OK;
  field("Supported", supported ? "yes" : "no");
  if (!supported) return;
  BYTE first[KVHAL_GAMMA_ENTRIES], second[KVHAL_GAMMA_ENTRIES], third[KVHAL_GAMMA_ENTRIES];
  HalResult read = hal.gamma->GetGammaRamp(first, second, third);
  if (read != HAL_OK) {
    field("Table", notAnswered(read));
    return;
  }
  bool identity = true;
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) identity = identity && first[i] == i && second[i] == i && third[i] == i;
  char text[96];
  snprintf(text, sizeof text, "%s; level 128 gives %u, %u, %u", identity ? "identity" : "custom", first[128],
           second[128], third[128]);
  field("Table", text);
}

std::string infoText(Session& hal, LONG number) {
  CHAR text[KVHAL_INFO_TEXT_SIZE];
  HalResult result = hal.info->GetInfo(number, text);
  return result == HAL_OK ? std::string(text) : notAnswered(result);
}

void showDriverFile(Session& hal, const char* label, LONG firstNumber) {
  std::string name = infoText(hal, firstNumber);
  std::string facts = "version " + infoText(hal, firstNumber + 1) + ", " + infoText(hal, firstNumber + 2) + " " +
                      infoText(hal, firstNumber + 3) + ", " + infoText(hal, firstNumber + 4) + " bytes";
  field(label, name + "   " + facts);
}

void showDriver(Session& hal) {
  heading("Driver");
  field("Description", infoText(hal, KVHAL_INFO_DESCRIPTION));
  field("Registry node", infoText(hal, KVHAL_INFO_REGISTRY_NODE));
  showDriverFile(hal, "File 1", KVHAL_INFO_FILE1_NAME);
  showDriverFile(hal, "File 2", KVHAL_INFO_FILE2_NAME);
  field("Text 1", infoText(hal, KVHAL_INFO_TEXT1));
  field("Text 2", infoText(hal, KVHAL_INFO_TEXT2));
  field("Text 3", infoText(hal, KVHAL_INFO_TEXT3));
  field("Value 1", infoText(hal, KVHAL_INFO_VALUE1));
  field("Value 2", infoText(hal, KVHAL_INFO_VALUE2));
  field("Video memory", infoText(hal, KVHAL_INFO_MEMORY_MB) + " MB");
}

}  // namespace

#if defined(_WIN32)
// The server entry points the session calls: the bound DLL's own exports.
HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  auto function = libraryFunction<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>("DllGetClassObject");
  return function ? function(clsid, iid, object) : E_UNEXPECTED;
}

HRESULT STDMETHODCALLTYPE DllCanUnloadNow() {
  auto function = libraryFunction<HRESULT(STDAPICALLTYPE*)()>("DllCanUnloadNow");
  return function ? function() : E_UNEXPECTED;
}
#endif

int main() {
  emu::defaultMachine().install();
  if (!openLibrary()) return 1;
  printf("KVHAL on the emulated default machine (Windows 98 SE, two displays)\n");

  Session hal;
  if (!hal.create()) {
    printf("The display-control object could not be created.\n");
    hal.release();
    return 1;
  }
  std::string primary = showDevices(hal);

  HalResult opened = hal.device->Open(primary.c_str());
  heading("Opened device");
  field("Name", primary);
  field("Result", resultName(opened));
  if (opened == HAL_OK) {
    showModes(hal);
    showViewport(hal);
    showRefreshRates(hal);
    showMonitor(hal);
    showGamma(hal);
    showDriver(hal);
  }

  hal.device->Close();
  hal.release();
  printf("\nClosed; the library %s be unloaded.\n", DllCanUnloadNow() == S_OK ? "may now" : "may NOT");
  return opened == HAL_OK ? 0 : 1;
}

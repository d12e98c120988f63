// The default machine in Wine's registry and system directory, the cleaning
// between cases, and the object created through Wine's COM runtime.
#include "fixture.h"

#include <objbase.h>
#include <stdio.h>
#include <string.h>

#include "suite.h"

namespace conformance {
namespace {

// The suite's own keys; the prefix has none of them before the suite runs.
struct OwnedKey {
  HKEY root;
  const char* path;
};
const OwnedKey kOwnedKeys[] = {
    {HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\Display"},
    {HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\MONITOR"},
    {HKEY_LOCAL_MACHINE, "Enum\\MONITOR"},
    {HKEY_LOCAL_MACHINE, "Config\\0001"},
    {HKEY_LOCAL_MACHINE, "Software\\Orvanti"},
    {HKEY_DYN_DATA, "Config Manager\\Enum\\00000000"},
    {HKEY_DYN_DATA, "Config Manager\\Enum\\C29A3B40"},
};

const char* const kDriverFiles[] = {"REFDRV.DRV", "REFDRV.VXD", "REFDRV2.DRV", "REFDRV2.VXD"};

std::string g_dynDataFailure;

// The driver's class node: "DriverDesc", "Default" with "RefreshRate", and a
// mode key per standard resolution and depth listing its refresh rates.
void writeDriverNode(const emu::DefaultDisplay& setup) {
  setText(HKEY_LOCAL_MACHINE, classKey(setup.node), "DriverDesc", setup.deviceString);
  setText(HKEY_LOCAL_MACHINE, classKey(setup.node, "Default"), "RefreshRate",
          std::to_string(setup.current.refresh));
  const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  for (int depth : {8, 16, 32})
    for (const auto& size : sizes) {
      char below[64];
      snprintf(below, sizeof below, "Modes\\%d\\%d,%d", depth, size[0], size[1]);
      setText(HKEY_LOCAL_MACHINE, classKey(setup.node, below), nullptr, "60,75,85");
    }
}

// A device node listed before the monitor, then the monitor with its
// hardware key, its class key and four mode subkeys.
void writeMonitor() {
  g_dynDataFailure.clear();
  if (!setText(HKEY_DYN_DATA, "Config Manager\\Enum\\00000000", "HardWareKey", "ROOT\\PCI\\0000") ||
      !setText(HKEY_DYN_DATA, "Config Manager\\Enum\\C29A3B40", "HardWareKey",
               "MONITOR\\DEFAULT_MONITOR\\0001"))
    g_dynDataFailure = "Wine refused keys under HKEY_DYN_DATA \"Config Manager\\Enum\"";
  setText(HKEY_LOCAL_MACHINE, "Enum\\MONITOR\\DEFAULT_MONITOR\\0001", "Driver", "MONITOR\\0000");
  setText(HKEY_LOCAL_MACHINE, classKey("MONITOR\\0000"), "DriverDesc", "Reference Monitor 17");
  setText(HKEY_LOCAL_MACHINE, classKey("MONITOR\\0000"), "MaxResolution", "1280,1024");
  for (const char* mode : {"640,480", "800,600", "1024,768", "1280,1024"})
    createKey(HKEY_LOCAL_MACHINE, classKey("MONITOR\\0000", std::string("Modes\\") + mode));
}

void writeDefaultMachine() {
  for (const auto& setup : emu::defaultDisplays()) writeDriverNode(setup);
  setText(HKEY_LOCAL_MACHINE, kDisplaySettings, "RefreshRate", "75");
  setText(HKEY_LOCAL_MACHINE, kDisplaySettings, "Resolution", "1024,768");
  setText(HKEY_LOCAL_MACHINE, kDisplaySettings, "BitsPerPixel", "16");
  writeMonitor();
}

void cleanSuiteState() {
  for (const auto& key : kOwnedKeys) deleteTree(key.root, key.path);
  for (const char* file : kDriverFiles) DeleteFileA((systemDirectory() + "\\" + file).c_str());
}

// ---- 8-bit version resource ----------------------------------------------------
// Each block: WORD wLength (with its children), WORD wValueLength, the
// NUL-terminated 8-bit key, padding to 4 bytes, the value, then the
// children, each on a 4-byte boundary.

struct Block {
  std::string key;
  std::vector<uint8_t> value;
  std::vector<Block> children;
};

void putU16(std::vector<uint8_t>& bytes, size_t at, size_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
}

void appendU32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

void padTo4(std::vector<uint8_t>& bytes) { bytes.resize((bytes.size() + 3) & ~size_t{3}, 0); }

std::vector<uint8_t> serialize(const Block& block) {
  std::vector<uint8_t> bytes(4, 0);
  bytes.insert(bytes.end(), block.key.begin(), block.key.end());
  bytes.push_back(0);
  padTo4(bytes);
  bytes.insert(bytes.end(), block.value.begin(), block.value.end());
  for (const auto& child : block.children) {
    padTo4(bytes);
    std::vector<uint8_t> childBytes = serialize(child);
    bytes.insert(bytes.end(), childBytes.begin(), childBytes.end());
  }
  putU16(bytes, 0, bytes.size());
  putU16(bytes, 2, block.value.size());
  return bytes;
}

std::vector<uint8_t> textValue(const std::string& text) {
  std::vector<uint8_t> value(text.begin(), text.end());
  value.push_back(0);
  return value;
}

std::vector<uint8_t> versionResource8(const std::string& fileVersion) {
  std::vector<uint8_t> fixed;
  for (uint32_t field : {0xFEEF04BDu, 0x00010000u, 0x0004000Au, 0x000108AEu, 0x0004000Au,
                         0x000108AEu, 0x3Fu, 0u, 0x00010001u /* VOS_DOS_WINDOWS16 */,
                         3u /* VFT_DRV */, 4u /* VFT2_DRV_DISPLAY */, 0u, 0u})
    appendU32(fixed, field);
  Block table{"040904E4", {}, {}};
  for (const auto& entry : {std::make_pair("CompanyName", std::string("Emulated Hardware")),
                            std::make_pair("FileDescription", std::string("Display driver")),
                            std::make_pair("FileVersion", fileVersion),
                            std::make_pair("ProductVersion", fileVersion)})
    table.children.push_back(Block{entry.first, textValue(entry.second), {}});
  Block translation{"Translation", {0x09, 0x04, 0xE4, 0x04}, {}};
  Block root{"VS_VERSION_INFO", fixed,
             {Block{"StringFileInfo", {}, {table}}, Block{"VarFileInfo", {}, {translation}}}};
  return serialize(root);
}

}  // namespace

// ---- the harness's hooks -------------------------------------------------------

void beforeCase() {
  testSystem().reset();
  cleanSuiteState();
  writeDefaultMachine();
}

void finishSuite() { cleanSuiteState(); }

// ---- the object ----------------------------------------------------------------

bool Session::create() {
  HRESULT hr = CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IDisplayDevices, (void**)&devices);
  CHECK_EQ(S_OK, hr);
  if (FAILED(hr) || devices == nullptr) return false;
  HMODULE module = GetModuleHandleA("KVHal.dll");
  CHECK(module != nullptr);
  std::string missing;
  bool installed = module != nullptr && installInterception(module, missing);
  if (!missing.empty()) note("imports not found in KVHal.dll: " + missing);
  CHECK(installed);
  if (!installed) return false;
  bool all = true;
  all &= devices->QueryInterface(IID_IDisplayDevice, (void**)&device) == S_OK;
  all &= devices->QueryInterface(IID_IDriverInfo, (void**)&info) == S_OK;
  all &= devices->QueryInterface(IID_IDisplayModes, (void**)&modes) == S_OK;
  all &= devices->QueryInterface(IID_IViewport, (void**)&viewport) == S_OK;
  all &= devices->QueryInterface(IID_IMonitorSettings, (void**)&monitor) == S_OK;
  all &= devices->QueryInterface(IID_IGammaRamp, (void**)&gamma) == S_OK;
  CHECK(all);
  return all;
}

void Session::release() {
  IUnknown* parts[] = {devices, device, info, modes, viewport, monitor, gamma};
  for (IUnknown* part : parts)
    if (part != nullptr) part->Release();
  devices = nullptr;
  device = nullptr;
  info = nullptr;
  modes = nullptr;
  viewport = nullptr;
  monitor = nullptr;
  gamma = nullptr;
}

HRESULT dllCanUnloadNow() {
  typedef HRESULT(STDAPICALLTYPE * Function)();
  HMODULE module = GetModuleHandleA("KVHal.dll");
  Function function =
      module ? reinterpret_cast<Function>(GetProcAddress(module, "DllCanUnloadNow")) : nullptr;
  return function ? function() : E_UNEXPECTED;
}

// ---- registry ------------------------------------------------------------------

std::string classKey(const std::string& node, const std::string& below) {
  std::string path = std::string(kClassRoot) + "\\" + node;
  return below.empty() ? path : path + "\\" + below;
}

std::string recordedKey(const std::string& path) { return "HKLM\\" + path; }

bool createKey(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyA(root, path.c_str(), &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool setText(HKEY root, const std::string& path, const char* name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyA(root, path.c_str(), &key) != ERROR_SUCCESS) return false;
  LONG status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               DWORD(text.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool deleteTree(HKEY root, const std::string& path) {
  return RegDeleteTreeA(root, path.c_str()) == ERROR_SUCCESS;  // the key with all below it
}

std::string StoredValue::text() const {
  std::string text;
  for (uint8_t byte : data) {
    if (byte == 0) break;
    text += char(byte);
  }
  return text;
}

std::optional<StoredValue> readValue(HKEY root, const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  StoredValue value;
  DWORD size = 0;
  LONG status = RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    value.data.resize(size);
    status = RegQueryValueExA(key, name, nullptr, &value.type, value.data.data(), &size);
    value.data.resize(size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::vector<uint8_t> textBuffer(const std::string& text, size_t size) {
  std::vector<uint8_t> buffer(size, 0);
  memcpy(buffer.data(), text.data(), text.size() < size ? text.size() : size);
  return buffer;
}

bool dynDataWritten(std::string& reason) {
  reason = g_dynDataFailure;
  return reason.empty();
}

// ---- driver files --------------------------------------------------------------

std::string systemDirectory() {
  char path[MAX_PATH] = {};
  GetSystemDirectoryA(path, sizeof path);
  return path;
}

bool writeDriverFile(const std::string& name, const std::string& fileVersion, std::string& reason) {
  std::string path = systemDirectory() + "\\" + name;
  // Any small PE file serves as the carrier: the DLL under test, with its
  // own resources replaced.
  if (!CopyFileA(dllPath(), path.c_str(), FALSE)) {
    reason = "copying " + std::string(dllPath()) + " to " + path + " failed";
    return false;
  }
  std::vector<uint8_t> resource = versionResource8(fileVersion);
  HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
  bool written = update != nullptr &&
                 UpdateResourceA(update, RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO),
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), resource.data(),
                                 DWORD(resource.size())) &&
                 EndUpdateResourceA(update, FALSE);
  if (!written) {
    if (update != nullptr) EndUpdateResourceA(update, TRUE);
    reason = "UpdateResourceA on " + path + " failed";
    return false;
  }
  SYSTEMTIME time = {};
  time.wYear = 1999;
  time.wMonth = 4;
  time.wDay = 23;
  time.wHour = 22;
  time.wMinute = 22;
  FILETIME lastWrite;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  bool timed = file != INVALID_HANDLE_VALUE && SystemTimeToFileTime(&time, &lastWrite) &&
               SetFileTime(file, nullptr, nullptr, &lastWrite);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!timed) {
    reason = "setting the last write time of " + path + " failed";
    return false;
  }
  return true;
}

}  // namespace conformance

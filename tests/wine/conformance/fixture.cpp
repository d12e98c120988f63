// The binding, the machine of each case with its recorders, the object
// created through Wine's COM runtime, and the registry helpers.
#include "fixture.h"

#include <objbase.h>
#include <string.h>

#include "binding.h"

namespace conformance {
namespace {

binder::Binding g_binding;
std::vector<EscapeRecord> g_escapes;

uint32_t loadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> bytesOf(const void* data, int size) {
  if (data == nullptr || size <= 0) return {};
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

// The probe declares 4 bytes of its 20-byte packet: the record keeps all 20.
int recordedSize(int declared, const void* buffer) {
  if (buffer == nullptr || declared <= 0) return 0;
  if (declared == 4 && loadU32(static_cast<const uint8_t*>(buffer)) == 1) return 20;
  return declared;
}

// In front of a display's reference drivers: asks them in turn until one
// answers, and records each exchange.
class RecordingDriver : public emu::DisplayDriver {
 public:
  RecordingDriver(std::string device, std::shared_ptr<emu::ReferenceDriver> driver)
      : drivers{std::move(driver)}, device_(std::move(device)) {}

  int escape(int number, int inSize, const void* in, int outSize, void* out) override {
    EscapeRecord record;
    record.device = device_;
    record.escape = number;
    record.inSize = inSize;
    record.outSize = outSize;
    record.in = bytesOf(in, recordedSize(inSize, in));
    int result = 0;
    for (auto& driver : drivers)
      if ((result = driver->escape(number, inSize, in, outSize, out)) != 0) break;
    record.out = bytesOf(out, recordedSize(outSize, out));
    record.result = result;
    g_escapes.push_back(record);
    return result;
  }

  void modeChanged(const emu::DisplayMode& mode) override {
    for (auto& driver : drivers) driver->modeChanged(mode);
  }

  std::vector<std::shared_ptr<emu::ReferenceDriver>> drivers;

 private:
  std::string device_;
};

RecordingDriver& recorder(const char* display) {
  return static_cast<RecordingDriver&>(*emu::machine().display(display)->driver);
}

bool equalsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && _stricmp(a.c_str(), b.c_str()) == 0;
}

bool startsNoCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && _strnicmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// How the trace names a value of a key below HKEY_LOCAL_MACHINE.
std::string tracedValue(const std::string& path, const char* name) {
  return "HKLM\\" + path + ",\"" + name + "\"";
}

}  // namespace

uint32_t EscapeRecord::command() const { return in.size() >= 4 ? loadU32(in.data()) : 0; }

// ---- the harness's hooks -------------------------------------------------------

namespace {

bool g_comStarted = false;

// COM's runtime for the whole run, and the DLL bound once, before the first
// object: COM then finds the module loaded. Every case starts on the
// default machine.
void beforeCase() {
  if (!g_comStarted) {
    g_comStarted = SUCCEEDED(CoInitialize(nullptr));
    if (!g_comStarted) note("CoInitialize failed");
  }
  if (g_binding.module() == nullptr && !g_binding.load(winecheck::dllPath()))
    for (const auto& import : g_binding.unserved()) note("KVHal.dll imports what the emulation does not serve: " + import);
  install(emu::defaultMachine());
}

void afterLast() {
  g_binding.unbind();
  if (g_comStarted) CoUninitialize();
}

winecheck::CaseHooks g_hooks(beforeCase, afterLast);

}  // namespace

void install(const emu::MachineBuilder& machine) {
  machine.install();
  for (auto& display : emu::machine().displays())
    if (display.driver)
      display.driver = std::make_shared<RecordingDriver>(
          display.name, std::static_pointer_cast<emu::ReferenceDriver>(display.driver));
  g_escapes.clear();
}

// ---- the object ----------------------------------------------------------------

bool createObject(Session& session) {
  CHECK(g_binding.module() != nullptr && g_binding.unserved().empty());
  HRESULT hr = session.coCreateInstance();
  CHECK_EQ(S_OK, hr);
  if (FAILED(hr) || session.devices == nullptr) return false;
  CHECK(GetModuleHandleA("KVHal.dll") == g_binding.module());  // COM used the bound module
  return CHECK(session.queryOthers());
}

HRESULT STDMETHODCALLTYPE dllCanUnloadNow() {
  typedef HRESULT(STDAPICALLTYPE * Function)();
  HMODULE module = GetModuleHandleA("KVHal.dll");
  Function function =
      module ? reinterpret_cast<Function>(GetProcAddress(module, "DllCanUnloadNow")) : nullptr;
  return function ? function() : E_UNEXPECTED;
}

// ---- escapes -------------------------------------------------------------------

const std::vector<EscapeRecord>& escapes() { return g_escapes; }

std::vector<EscapeRecord> escapesTo(int escape) {
  std::vector<EscapeRecord> matching;
  for (const auto& record : g_escapes)
    if (record.escape == escape) matching.push_back(record);
  return matching;
}

std::vector<std::shared_ptr<emu::ReferenceDriver>>& drivers(const char* display) {
  return recorder(display).drivers;
}

emu::ReferenceDriver& driver(const char* display) { return *drivers(display).front(); }

void clearRecords() {
  g_escapes.clear();
  emu::machine().clearTrace();
}

// ---- registry ------------------------------------------------------------------

std::string classKey(const std::string& node, const std::string& below) {
  std::string path = emu::driverClassKey(node);
  return below.empty() ? path : path + "\\" + below;
}

void createKey(HKEY root, const std::string& path) { emu::machine().registry().createKey(root, path); }

void setText(HKEY root, const std::string& path, const char* name, const std::string& text) {
  emu::machine().registry().setText(root, path, name ? name : "", text);
}

void deleteTree(HKEY root, const std::string& path) { emu::machine().registry().deleteKey(root, path); }

std::optional<emu::RegistryValue> readValue(HKEY root, const std::string& path, const char* name) {
  return emu::machine().registry().value(root, path, name ? name : "");
}

std::optional<std::string> lastWrite(const std::string& path, const char* name) {
  const std::string value = tracedValue(path, name) + ",";
  const auto& trace = emu::machine().trace();
  for (auto it = trace.rbegin(); it != trace.rend(); ++it)
    if (it->function == "RegSetValueExA" && startsNoCase(it->arguments, value))
      return it->arguments.substr(value.size());
  return std::nullopt;
}

bool deleted(const std::string& path, const char* name) {
  for (const auto& entry : emu::machine().trace())
    if (entry.function == "RegDeleteValueA" && equalsNoCase(entry.arguments, tracedValue(path, name)) &&
        entry.result == "0")
      return true;
  return false;
}

int registryChanges() {
  return emu::machine().callCount("RegSetValueExA") + emu::machine().callCount("RegDeleteValueA");
}

std::vector<uint8_t> devModeBytes(const emu::ModeChangeCall& change) {
  if (!change.devMode) return {};
  static_assert(sizeof(DEVMODEA) == 156, "the Windows 9x DEVMODEA");
  return emu::bytesOf(&*change.devMode, sizeof(DEVMODEA));
}

std::vector<uint8_t> textBuffer(const std::string& text, size_t size) {
  std::vector<uint8_t> buffer(size, 0);
  memcpy(buffer.data(), text.data(), text.size() < size ? text.size() : size);
  return buffer;
}

}  // namespace conformance

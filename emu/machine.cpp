// The current machine, its accessors, handle accounting, the trace and fault
// injection.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>

#include "machine_impl.h"

namespace emu {

namespace {
// The holder is a function-local static, so it is built on first use and works even when called
// during another file's static initialization. It holds null until a machine is built or
// installed, and again after dropMachine().
std::unique_ptr<Machine>& currentMachine() {
  static std::unique_ptr<Machine> current;
  return current;
}
}  // namespace

Machine& machine() {
  // Builds a default machine on demand, so callers get a valid reference even right after
  // dropMachine(). That machine is a new one, and state set on the dropped one is gone.
  if (!currentMachine()) currentMachine() = MachineBuilder().build();
  return *currentMachine();
}

Machine& installMachine(std::unique_ptr<Machine> next) {
  // The assignment destroys the previous machine, so references into it end here. A null `next`
  // still yields a machine, because machine() then builds the default one.
  currentMachine() = std::move(next);
  return machine();
}

void dropMachine() { currentMachine().reset(); }

Machine& resetMachine() { return MachineBuilder().install(); }

// ---- text helpers ----------------------------------------------------------

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters fold; bytes outside A-Z and a-z must match exactly, whatever the locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

std::string quoted(const char* text) {
  if (!text) return "null";
  // Shows at most 512 characters, with no mark where longer text was cut. Quotes inside the text
  // are not escaped.
  return "\"" + std::string(text, boundedLength(text, 512)) + "\"";
}

std::string hexNumber(uint64_t value) {
  char buffer[24];
  // The longest result is "0x", 16 digits and the terminator, 19 bytes, so the buffer cannot
  // truncate.
  snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

void copyText(char* out, size_t size, const std::string& text) {
  if (!out || size == 0) return;
  // Keeps one byte for the terminator: size 4 with "abcdef" stores "abc" and a NUL. The zero check
  // above must come first, or size - 1 would wrap around.
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

size_t boundedLength(const char* text, size_t max) {
  // Looks at no more than `max` bytes, so text without a terminator gives `max` instead of a read
  // past the limit.
  const void* end = memchr(text, 0, max);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : max;
}

std::string RegistryValue::text() const {
  size_t n = 0;
  while (n < data.size() && data[n]) ++n;
  return std::string(data.begin(), data.begin() + n);
}

DWORD RegistryValue::dword() const {
  // Shorter data reads as 0 instead of a partial number. The bytes 4B 00 00 00 read as 75. Each
  // byte is widened to DWORD before its shift so that the top byte never lands in the sign bit of
  // an int.
  if (data.size() < 4) return 0;
  return static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
         static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
}

const char* handleKindName(HandleKind kind) {
  switch (kind) {
    case HandleKind::RegistryKey: return "RegistryKey";
    case HandleKind::DeviceContext: return "DeviceContext";
    case HandleKind::GlobalBlock: return "GlobalBlock";
    case HandleKind::TaskMemory: return "TaskMemory";
    case HandleKind::FindHandle: return "FindHandle";
  }
  return "?";
}

// ---- Machine::Impl ---------------------------------------------------------

Machine::Impl::~Impl() {
  // The table's keys are the raw malloc pointers themselves, so destroying the table alone would
  // leak the blocks still open.
  for (auto& entry : taskMemory) free(entry.first);
}

uintptr_t Machine::Impl::newHandle() {
  // Numbers only go up, in steps of 4, and a closed handle's number is not handed out again, so a
  // stale handle does not match a newer object.
  uintptr_t handle = nextHandle;
  nextHandle += 4;
  return handle;
}

void Machine::Impl::count(const char* function) {
  auto counted = callCounts.find(function);
  // Inserts only on the first call of a function; later calls just find the entry and raise it.
  if (counted == callCounts.end()) counted = callCounts.emplace(function, 0).first;
  ++counted->second;
}

// Each matching fault counts this call, even after another one has already hit, so countdowns stay
// tied to calls. When several fall due together, the earliest added gives the code and the others
// are used up too. With faults for the 1st call (code 5) and the 2nd (code 6), the first call
// fails with 5 and the second with 6.
FaultHit Machine::Impl::takeFault(const char* function) {
  FaultHit hit;
  for (size_t i = 0; i < faults.size();) {
    ActiveFault& fault = faults[i];
    bool matches = fault.spec.function.empty() || equalsNoCase(fault.spec.function, function);
    if (!matches) {
      ++i;
      continue;
    }
    // A standing fault is never erased and its countdown is not touched; it lasts until
    // clearFaults().
    if (fault.spec.every) {
      if (!hit.fail) hit = FaultHit{true, fault.spec.code};
      ++i;
      continue;
    }
    if (--fault.remaining <= 0) {
      if (!hit.fail) hit = FaultHit{true, fault.spec.code};
      // Erasing moves the next fault into slot i, so i must stay put or that fault would miss this
      // call. `fault` no longer refers to this entry afterwards, which is why the code is read
      // first.
      faults.erase(faults.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  return hit;
}

void Machine::Impl::log(const char* function, std::string arguments, std::string result,
                        bool faulted) {
  // With recording off the entry is dropped for good. The call counts are kept separately by
  // count() and do not depend on this flag.
  if (recording) trace.push_back(TraceEntry{function, std::move(arguments), std::move(result), faulted});
}

// The pointer goes into the display vector, so adding or removing displays can invalidate it. With
// duplicate names the first one added is found.
DisplayDevice* Machine::Impl::displayByName(std::string_view name) {
  for (auto& device : displays)
    if (equalsNoCase(device.name, name)) return &device;
  return nullptr;
}

DisplayDevice* Machine::Impl::primary() {
  for (auto& device : displays)
    if (device.primary()) return &device;
  return nullptr;
}

// A device context remembers its display by name, not by pointer, so it survives the vector moving
// its elements. Once the display is removed the result is null although the context is still open.
DisplayDevice* Machine::Impl::deviceOfDc(HDC dc) {
  auto it = dcs.find(reinterpret_cast<uintptr_t>(dc));
  if (it == dcs.end()) return nullptr;
  return displayByName(it->second.device);
}

GlobalBlock* Machine::Impl::globalBlock(HGLOBAL handle) {
  auto it = globals.find(reinterpret_cast<uintptr_t>(handle));
  return it == globals.end() ? nullptr : &it->second;
}

SystemFile* Machine::Impl::fileByPath(const char* path) {
  if (!path) return nullptr;
  std::string_view text(path, boundedLength(path, 4096));
  size_t directory = systemDirectory.size();
  // The path must be the system directory, a backslash and at least one more character. With
  // "C:\WINDOWS\SYSTEM" (17 characters) the backslash is expected at index 17. The size test runs
  // first to keep that index in range.
  if (text.size() <= directory + 1 || text[directory] != '\\' ||
      !equalsNoCase(text.substr(0, directory), systemDirectory))
    return nullptr;
  std::string_view name = text.substr(directory + 1);
  for (auto& file : files)
    if (equalsNoCase(file.name, name)) return &file;
  return nullptr;
}

// ---- Machine ---------------------------------------------------------------

Machine::Machine() : impl_(new Impl) {}
Machine::~Machine() = default;

// Returns null when handles or version buffers are open, since their tables are not carried over,
// or when a driver cannot be cloned. The fields are copied one by one, so state added to Impl
// needs its own line here.
std::unique_ptr<Machine> Machine::copy() const {
  const Impl& from = *impl_;
  if (openHandles().total() != 0 || !from.versionBuffers.empty()) return nullptr;
  auto copied = std::make_unique<Machine>();
  Impl& to = *copied->impl_;
  to.registry = from.registry;
  to.displays = from.displays;
  // Maps each source driver to its one clone, so displays that share a driver in the source share
  // a single clone in the copy.
  std::map<const DisplayDriver*, std::shared_ptr<DisplayDriver>> clones;
  for (DisplayDevice& device : to.displays) {
    if (!device.driver) continue;
    std::shared_ptr<DisplayDriver>& clone = clones[device.driver.get()];
    if (!clone) clone = device.driver->clone();
    if (!clone) return nullptr;
    // Until this assignment the copied display still points at the source's driver, and mode
    // changes in one machine would reach the other.
    device.driver = clone;
  }
  to.modeChanges = from.modeChanges;
  to.forcedModeChangeResult = from.forcedModeChangeResult;
  to.bootMode = from.bootMode;
  to.version = from.version;
  to.getVersionFails = from.getVersionFails;
  to.metricOverrides = from.metricOverrides;
  to.virtualScreenMetrics = from.virtualScreenMetrics;
  to.user32Loaded = from.user32Loaded;
  to.removedUser32Functions = from.removedUser32Functions;
  to.moduleFileName = from.moduleFileName;
  to.systemDirectory = from.systemDirectory;
  to.files = from.files;
  // The copy continues the handle numbering where the source stands, so later handle numbers in
  // its trace match those the source would give.
  to.nextHandle = from.nextHandle;
  to.recording = from.recording;
  to.trace = from.trace;
  to.callCounts = from.callCounts;
  to.escapes = from.escapes;
  // Includes the remaining countdowns: a fault with one call left in the source has one call left
  // in the copy.
  to.faults = from.faults;
  return copied;
}

Registry& Machine::registry() { return impl_->registry; }
const Registry& Machine::registry() const { return impl_->registry; }

std::vector<DisplayDevice>& Machine::displays() { return impl_->displays; }

DisplayDevice& Machine::addDisplay(DisplayDevice device) {
  // A registry mode with zero width and height counts as not given and starts out equal to the
  // current mode.
  if (device.registryMode.width == 0 && device.registryMode.height == 0) device.registryMode = device.current;
  impl_->displays.push_back(std::move(device));
  DisplayDevice& added = impl_->displays.back();
  // The driver is told its starting mode only after the display is stored. The returned reference
  // holds until the display vector next changes.
  if (added.driver) added.driver->modeChanged(added.current);
  return added;
}

void Machine::removeAllDisplays() { impl_->displays.clear(); }
DisplayDevice* Machine::display(const std::string& name) { return impl_->displayByName(name); }
DisplayDevice* Machine::primaryDisplay() { return impl_->primary(); }

// Changes the current and registry modes together and tells the driver, but adds nothing to
// modeChanges(). An unknown name is ignored silently.
void Machine::setCurrentMode(const std::string& name, const DisplayMode& mode) {
  DisplayDevice* device = impl_->displayByName(name);
  if (!device) return;
  device->current = mode;
  device->registryMode = mode;
  if (device->driver) device->driver->modeChanged(mode);
}

const std::vector<ModeChangeCall>& Machine::modeChanges() const { return impl_->modeChanges; }
void Machine::forceModeChangeResult(std::optional<LONG> result) {
  impl_->forcedModeChangeResult = result;
}

void Machine::setBootMode(BootMode mode) { impl_->bootMode = mode; }
BootMode Machine::bootMode() const { return impl_->bootMode; }
void Machine::setVersion(const WindowsVersion& version) { impl_->version = version; }
const WindowsVersion& Machine::version() const { return impl_->version; }
void Machine::setGetVersionFails(bool fails) { impl_->getVersionFails = fails; }
void Machine::overrideSystemMetric(int index, int value) { impl_->metricOverrides[index] = value; }
void Machine::clearSystemMetricOverrides() { impl_->metricOverrides.clear(); }
void Machine::setVirtualScreenMetrics(bool known) { impl_->virtualScreenMetrics = known; }

void Machine::setUser32Loaded(bool loaded) { impl_->user32Loaded = loaded; }

static std::string lowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}

void Machine::removeUser32Function(const std::string& name) {
  // Stored in lower case, so a function can be removed or restored in any spelling although
  // look-ups are case-sensitive.
  impl_->removedUser32Functions.insert(lowerText(name));
}
void Machine::restoreUser32Function(const std::string& name) {
  impl_->removedUser32Functions.erase(lowerText(name));
}
// A name must be in the known list with exact case and not be removed. After removing
// "getsystemmetrics", a listed "GetSystemMetrics" is no longer found. Restoring a name that is not
// listed does not make it available.
bool Machine::hasUser32Function(std::string_view name) const {
  // GetProcAddress names are case-sensitive.
  for (const auto& known : user32FunctionNames())
    if (known.size() == name.size() && known == name)
      return impl_->removedUser32Functions.empty() || impl_->removedUser32Functions.count(lowerText(name)) == 0;
  return false;
}
// A fixed number, returned whether or not USER32 is set as loaded; callers that care must check
// that state themselves.
HMODULE Machine::user32Module() const { return reinterpret_cast<HMODULE>(uintptr_t{0xBFF50000u}); }
void Machine::setModuleFileName(const std::string& path) { impl_->moduleFileName = path; }
const std::string& Machine::moduleFileName() const { return impl_->moduleFileName; }

void Machine::setSystemDirectory(const std::string& path) { impl_->systemDirectory = path; }
const std::string& Machine::systemDirectory() const { return impl_->systemDirectory; }

// A file whose name matches without regard to case is overwritten in place and keeps its position,
// so names stay unique. Appending a new one may move the others and invalidate earlier references.
SystemFile& Machine::addSystemFile(SystemFile file) {
  for (auto& existing : impl_->files)
    if (equalsNoCase(existing.name, file.name)) return existing = std::move(file);
  impl_->files.push_back(std::move(file));
  return impl_->files.back();
}

SystemFile* Machine::systemFile(const std::string& name) {
  for (auto& file : impl_->files)
    if (equalsNoCase(file.name, name)) return &file;
  return nullptr;
}

void Machine::removeSystemFile(const std::string& name) {
  auto& files = impl_->files;
  for (auto it = files.begin(); it != files.end(); ++it)
    if (equalsNoCase(it->name, name)) {
      // The erase invalidates the iterator, so the loop has to end here.
      files.erase(it);
      return;
    }
}

// Counts come straight from the table sizes. Version buffers are not part of them, which is why
// copy() checks those separately.
OpenHandleCounts Machine::openHandles() const {
  OpenHandleCounts counts;
  counts.registryKeys = static_cast<int>(impl_->keys.size());
  counts.deviceContexts = static_cast<int>(impl_->dcs.size());
  counts.globalBlocks = static_cast<int>(impl_->globals.size());
  counts.taskMemory = static_cast<int>(impl_->taskMemory.size());
  counts.findHandles = static_cast<int>(impl_->finds.size());
  return counts;
}

std::string Machine::describeOpenHandles() const {
  std::ostringstream out;
  for (const auto& key : impl_->keys) out << "RegistryKey " << impl_->keyHandleText(key.second) << "\n";
  for (const auto& dc : impl_->dcs) out << "DeviceContext " << dc.second.device << "\n";
  for (const auto& block : impl_->globals)
    out << "GlobalBlock " << block.second.size << " bytes, " << block.second.locks << " locks\n";
  for (const auto& memory : impl_->taskMemory) out << "TaskMemory " << memory.second << " bytes\n";
  for (const auto& find : impl_->finds) out << "FindHandle " << find.second.path << "\n";
  std::string text = out.str();
  return text.empty() ? "no open handles" : text;
}

std::string TraceEntry::action() const {
  return function + "(" + arguments + ")=" + result + (faulted ? " [fault]" : "");
}

const std::vector<TraceEntry>& Machine::trace() const { return impl_->trace; }

std::vector<std::string> Machine::actions() const {
  std::vector<std::string> all;
  for (const auto& entry : impl_->trace) all.push_back(entry.action());
  return all;
}

// The name is compared exactly, unlike fault names, so a wrong case gives an empty list.
std::vector<std::string> Machine::actions(const std::string& function) const {
  std::vector<std::string> matching;
  for (const auto& entry : impl_->trace)
    if (entry.function == function) matching.push_back(entry.action());
  return matching;
}

std::string Machine::actionsText(const std::string& separator) const {
  std::string text;
  for (const auto& entry : impl_->trace) {
    // An action is never empty, as it has at least "()=", so testing the text is enough to put
    // separators only between entries.
    if (!text.empty()) text += separator;
    text += entry.action();
  }
  return text;
}

int Machine::callCount(const std::string& function) const {
  // Uses find so that asking about a function never called gives 0 without adding an entry.
  auto it = impl_->callCounts.find(function);
  return it == impl_->callCounts.end() ? 0 : it->second;
}

const std::vector<EscapeCall>& Machine::escapes() const { return impl_->escapes; }

void Machine::setRecording(bool on) { impl_->recording = on; }

// Clears only what was recorded. Registry, open handles and pending faults stay, and fault
// countdowns do not start over.
void Machine::clearTrace() {
  impl_->trace.clear();
  impl_->callCounts.clear();
  impl_->escapes.clear();
  impl_->modeChanges.clear();
}

void Machine::addFault(const FaultSpec& fault) {
  // Values of `nth` below 1 act as 1. The countdown starts when the fault is added, not at the
  // machine's first call: with nth 3 it goes 3, 2, 1, 0 and the third matching call from now
  // fails.
  ActiveFault active{fault, fault.nth < 1 ? 1 : fault.nth};
  impl_->faults.push_back(active);
}

void Machine::failCall(const std::string& function, int nth, std::optional<LONG> code) {
  addFault(FaultSpec{function, nth, false, code});
}

void Machine::failEveryCall(const std::string& function, std::optional<LONG> code) {
  addFault(FaultSpec{function, 1, true, code});
}

void Machine::failNthCall(int nth, std::optional<LONG> code) {
  // The empty name matches any function, so the countdown runs over all calls that ask
  // takeFault().
  addFault(FaultSpec{"", nth, false, code});
}

void Machine::clearFaults() { impl_->faults.clear(); }

// ---- hex dumps ---------------------------------------------------------------

std::string hexDump(const std::vector<uint8_t>& bytes) {
  std::string text;
  char line[32];
  // 18 bytes give two lines, "0000:" with 16 bytes and "0010:" with 2; a short last line is not
  // padded. Empty input gives empty text.
  for (size_t offset = 0; offset < bytes.size(); offset += 16) {
    snprintf(line, sizeof line, "%04zx:", offset);
    text += line;
    for (size_t i = offset; i < offset + 16 && i < bytes.size(); ++i) {
      snprintf(line, sizeof line, " %02x", bytes[i]);
      text += line;
    }
    text += "\n";
  }
  return text;
}

static std::string hexColumn(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
  std::string text;
  char cell[8];
  for (size_t i = offset; i < offset + width; ++i) {
    if (i < bytes.size()) {
      snprintf(cell, sizeof cell, " %02x", bytes[i]);
      text += cell;
    } else {
      // As wide as one printed byte, so the right-hand column stays aligned when one side is
      // shorter.
      text += "   ";
    }
  }
  return text;
}

std::string hexDiff(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) {
  if (expected == actual) return "";
  const size_t width = 8;
  // Runs to the end of the longer side so that surplus bytes are shown too.
  size_t size = expected.size() > actual.size() ? expected.size() : actual.size();
  char head[64];
  snprintf(head, sizeof head, "expected %zu bytes, actual %zu bytes\n", expected.size(),
           actual.size());
  std::string text = head;
  text += "offset  expected                  | actual\n";
  for (size_t offset = 0; offset < size; offset += width) {
    bool same = true;
    for (size_t i = offset; i < offset + width && i < size; ++i) {
      bool inE = i < expected.size(), inA = i < actual.size();
      // A byte present on one side only counts as a difference: {1,2} against {1,2,3} marks the
      // line at index 2. Past the first test both sides have the byte or neither does, so neither
      // vector is read beyond its end.
      if (inE != inA || (inE && expected[i] != actual[i])) same = false;
    }
    char prefix[32];
    snprintf(prefix, sizeof prefix, "%c%04zx: ", same ? ' ' : '*', offset);
    text += prefix + hexColumn(expected, offset, width) + " |" + hexColumn(actual, offset, width) +
            "\n";
  }
  return text;
}

}  // namespace emu

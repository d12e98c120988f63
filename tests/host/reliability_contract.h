// What every interface method promises its caller, as one table that the
// fault-injection sweep and the fuzz targets share: the results each method
// may return, and what its outputs must hold afterwards (a failed call leaves
// zero outputs; list methods stay inside their declared capacities and fill
// sound records). Plus the machines the reliability runs start from and the
// handle accounting they check.
//
// Outputs are heap blocks of exactly the declared capacity, filled with a
// sentinel before the call, so a write past a capacity is an
// AddressSanitizer report and a field the method forgot to set still reads
// as the sentinel.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client_object.h"
#include "com/display_hal.h"
#include "driver/escape_channel.h"
#include "emu/machine.h"
#include "kvhal.h"
#include "system/multi_monitor_shim.h"

namespace reliability {

// Calls interface methods with outputs prepared in advance and judges what comes back. A table
// entry joins a method's permitted results to an invoker, which makes the outputs, calls the
// method and describes the first broken promise it finds. callAndJudge takes an entry through
// these steps and finally looks at the object's own state, while unexpectedHandles compares the
// machine's open handles with what the live objects should own. Verdicts are passed back as text,
// empty when sound, so the code depends on no test framework. A run has to call resetProcessState
// before it creates objects on a new machine, because the shim is a global that outlives the old
// one.
const uint8_t kSentinelByte = 0xA5;
// The sentinel byte four times, so a DWORD in a filled block equals this constant. Read as a LONG
// it is -1515870811, which range checks on signed counts catch as negative.
const DWORD kSentinelDword = 0xA5A5A5A5u;

// ---------------------------------------------------------------------------
// Machines.

enum class MachineKind { Windows98, Windows95, FailSafe };

// The named machine of each kind (emu/presets.h).
inline emu::MachineBuilder machineBuilder(MachineKind kind) {
  // Windows98 leaves the switch and shares the final return, so a value outside the enumeration
  // also gets the default machine.
  switch (kind) {
    case MachineKind::Windows95: return emu::windows95Machine();
    case MachineKind::FailSafe: return emu::failSafeMachine();
    case MachineKind::Windows98: break;
  }
  return emu::defaultMachine();
}

// The multi-monitor shim is process state that outlives a machine: every run
// starts it afresh, so each machine's USER32 is the one looked up.
inline void resetProcessState() { g_multiMonitorShim = MultiMonitorShim{}; }

// A new object as a client makes one (class object, CreateInstance).
using client_object::createObject;

// ---------------------------------------------------------------------------
// Handles.

// Which handle a faulted release call necessarily leaves behind: a release
// that the system refuses keeps its handle, whatever the library does.
struct LeakAllowance {
  // Zero by default: unless a release call was made to fail, nothing may be left over.
  int registryKeys = 0, deviceContexts = 0, globalBlocks = 0, findHandles = 0, taskMemory = 0;
};

inline LeakAllowance allowanceForFaulted(const std::string& function) {
  LeakAllowance allowance;
  if (function == "RegCloseKey") allowance.registryKeys = 1;
  if (function == "DeleteDC") allowance.deviceContexts = 1;
  // GlobalHandle counts as a release call because code that frees memory by its pointer needs it
  // to find the handle for GlobalFree. A fault in either one leaves the block allocated.
  if (function == "GlobalFree" || function == "GlobalHandle") allowance.globalBlocks = 1;
  if (function == "FindClose") allowance.findHandles = 1;
  if (function == "CoTaskMemFree") allowance.taskMemory = 1;
  return allowance;
}

// Empty when the machine holds exactly what the live objects own: one global
// block per object (its memory) and one per capability map; no registry key,
// device context, find handle or task memory.
inline std::string unexpectedHandles(int liveObjects, int capabilityMaps, const LeakAllowance& allowance = {}) {
  emu::OpenHandleCounts open = emu::machine().openHandles();
  // Global blocks are bounded on both sides, since too few means that something still in use was
  // freed. With one object, one map and a failed GlobalFree, 2 or 3 blocks pass, while 1 or 4 do
  // not. The other kinds have just an upper limit.
  bool sound = open.registryKeys <= allowance.registryKeys && open.deviceContexts <= allowance.deviceContexts &&
               open.findHandles <= allowance.findHandles && open.taskMemory <= allowance.taskMemory &&
               open.globalBlocks >= liveObjects + capabilityMaps &&
               open.globalBlocks <= liveObjects + capabilityMaps + allowance.globalBlocks;
  if (sound) return "";
  return "open handles beyond " + std::to_string(liveObjects) + " object(s) and " +
         std::to_string(capabilityMaps) + " capability map(s):\n" + emu::machine().describeOpenHandles();
}

// Gives the number of maps in the form unexpectedHandles expects, to be added up over the live
// objects.
inline int heldMaps(const DisplayHal* hal) { return hal->capabilityMap != nullptr ? 1 : 0; }

// The object's device state between calls: a driver is held whole or not at
// all (escape number, capability map and its count together), the flags are
// 0 or 1, the texts are terminated inside their fields. Empty when sound.
inline std::string brokenObjectState(const DisplayHal* hal) {
  if (hal->escapeNumber != 0 && hal->escapeNumber != ESCAPE_NUMBER_8888 && hal->escapeNumber != ESCAPE_NUMBER_8889)
    return "escape number " + std::to_string(hal->escapeNumber);
  // Both sides are truth values: the map must be null exactly when the count is 0.
  if ((hal->capabilityMap == nullptr) != (hal->capabilityCount == 0))
    return "capability map and count disagree (count " + std::to_string(hal->capabilityCount) + ")";
  // The reverse is allowed: an escape number without a map passes.
  if (hal->capabilityMap != nullptr && hal->escapeNumber == 0) return "a capability map without a driver";
  if (hal->opened > 1) return "opened flag " + std::to_string(hal->opened);
  // memchr stops at the end of the field, where strlen would run on into the next one.
  if (memchr(hal->DeviceName, 0, sizeof hal->DeviceName) == nullptr) return "DeviceName unterminated";
  if (memchr(hal->DriverNode, 0, sizeof hal->DriverNode) == nullptr) return "DriverNode unterminated";
  return "";
}

// ---------------------------------------------------------------------------
// Methods.

// The client's inputs for one call. Output pointers are made by the invoker.
struct Arguments {
  const char* openName = emu::DefaultMachine::kPrimaryName;
  LONG infoNumber = KVHAL_INFO_REGISTRY_NODE;
  DWORD width = 800, height = 600, bitsPerPixel = 16;
  // Shared by several methods: the viewport origin, both monitor adjustments and Reserved. One
  // value is negative so that signs are put to use as well.
  LONG first = 3, second = -2;
  LONG rate = 75;
  const BYTE* gamma[3] = {nullptr, nullptr, nullptr};  // KVHAL_GAMMA_ENTRIES each; null: a ramp of the invoker's
  bool nullOutputs = false;  // pass null for every output pointer
};

// The invokers fill this by position, as {result, ""}, so the result must stay the first member.
struct Outcome {
  HalResult result = HAL_OK;
  std::string violation;  // empty when the outputs keep the contract
};

// Exactly `count` values of T, every byte the sentinel.
template <typename T>
std::unique_ptr<T[]> sentinelArray(size_t count) {
  // new T[count] leaves plain records unset, and memset then fills padding bytes as well. T must
  // be a type that may be overwritten byte by byte.
  std::unique_ptr<T[]> block(new T[count]);
  memset(static_cast<void*>(block.get()), kSentinelByte, sizeof(T) * count);
  return block;
}

// Looks at raw bytes, padding included, so a record passes if it was cleared as a whole. A size of
// 0 passes.
inline bool allZero(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::all_of(p, p + size, [](uint8_t b) { return b == 0; });
}

inline bool terminatedWithin(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

inline std::string failedWithOutputs(HalResult result, const char* what) {
  return "returned " + std::to_string(result) + " but " + what;
}

// Table entries are filled by position too. writesOutputs stands last with a default, so methods
// without output pointers can leave it out.
struct Method {
  const char* name;
  std::vector<HalResult> results;  // the documented set
  Outcome (*invoke)(DisplayHal* hal, const Arguments& arguments);
  bool writesOutputs = false;      // null outputs are refused with HAL_FAIL
};

namespace invoke {

inline Outcome enumDevices(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asDevices()->EnumDevices(nullptr, nullptr), ""};
  // Negative as a LONG, so a count the method did not set fails the range check below.
  LONG count = (LONG)kSentinelDword;
  auto records = sentinelArray<DisplayDeviceRecord>(KVHAL_MAX_DEVICES);
  Outcome o{hal->asDevices()->EnumDevices(&count, records.get()), ""};
  // Returns at once because the loop below would use the bad count to index the records.
  if (count < 0 || count > KVHAL_MAX_DEVICES) return {o.result, "count " + std::to_string(count) + " outside 0..16"};
  if (count == 0 && !allZero(&records[0], sizeof records[0])) o.violation = "no device listed but the first record is not cleared";
  for (LONG i = 0; i < count && o.violation.empty(); ++i) {
    const DisplayDeviceRecord& r = records[i];
    // The mask ~1 keeps all bits but the lowest, so the two flags pass as 0 or 1 and fail as 2 or
    // -1.
    if (!terminatedWithin(r.Name, sizeof r.Name) || !terminatedWithin(r.Description, sizeof r.Description))
      o.violation = "record " + std::to_string(i) + " holds an unterminated text";
    else if (r.EscapeKind < 0 || r.EscapeKind > 2 || (r.AttachedToDesktop & ~1) || (r.PrimaryDevice & ~1))
      o.violation = "record " + std::to_string(i) + " holds a field outside its values";
  }
  return o;
}

inline Outcome reserved(DisplayHal* hal, const Arguments& a) {
  return {hal->asDevices()->Reserved((DWORD)a.first, (DWORD)a.second, (DWORD)a.rate), ""};
}

inline Outcome open(DisplayHal* hal, const Arguments& a) { return {hal->asDevice()->Open(a.openName), ""}; }

inline Outcome close(DisplayHal* hal, const Arguments&) {
  Outcome o{hal->asDevice()->Close(), ""};
  // Stricter than brokenObjectState, which accepts an object with a driver: after Close the map,
  // its count, the escape number and the opened flag must be zero whatever the result.
  if (hal->capabilityMap != nullptr || hal->capabilityCount != 0 || hal->escapeNumber != 0 || hal->opened != 0)
    o.violation = "Close left a driver behind";
  return o;
}

inline Outcome getInfo(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asDriverInfo()->GetInfo(a.infoNumber, nullptr), ""};
  auto text = sentinelArray<CHAR>(KVHAL_INFO_TEXT_SIZE);
  Outcome o{hal->asDriverInfo()->GetInfo(a.infoNumber, text.get()), ""};
  // The terminator is checked first and for any result. A failed call must also leave an empty
  // string, so a caller that ignores the result reads no stale text.
  if (!terminatedWithin(text.get(), KVHAL_INFO_TEXT_SIZE)) o.violation = "the text is not terminated within 260 bytes";
  else if (o.result != HAL_OK && text[0] != 0) o.violation = failedWithOutputs(o.result, "the text is not empty");
  return o;
}

inline Outcome enumModes(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asModes()->EnumModes(nullptr, nullptr), ""};
  LONG count = (LONG)kSentinelDword;
  auto modes = sentinelArray<DisplayModeRecord>(KVHAL_MAX_MODES);
  Outcome o{hal->asModes()->EnumModes(&count, modes.get()), ""};
  // A bad count needs no early return here, since the records are not walked and the first one
  // exists whatever the count says.
  if (count < 0 || count > KVHAL_MAX_MODES) o.violation = "count " + std::to_string(count) + " outside 0..1024";
  else if (count == 0 && !allZero(&modes[0], sizeof modes[0])) o.violation = "no mode listed but the first record is not cleared";
  return o;
}

inline Outcome setMode(DisplayHal* hal, const Arguments& a) {
  return {hal->asModes()->SetMode(a.width, a.height, a.bitsPerPixel), ""};
}

inline Outcome getCurrentMode(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asModes()->GetCurrentMode(nullptr, nullptr, nullptr), ""};
  DWORD w = kSentinelDword, h = kSentinelDword, bpp = kSentinelDword;
  Outcome o{hal->asModes()->GetCurrentMode(&w, &h, &bpp), ""};
  // Since HAL_OK is the one permitted result, an output still holding the sentinel is the sign
  // that the method skipped it.
  if (w == kSentinelDword || h == kSentinelDword || bpp == kSentinelDword) o.violation = "an output was not set";
  return o;
}

inline Outcome enumResolutions(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asViewport()->EnumResolutions(nullptr, nullptr), ""};
  DWORD count = kSentinelDword;
  auto records = sentinelArray<ResolutionRecord>(KVHAL_MAX_RESOLUTIONS);
  Outcome o{hal->asViewport()->EnumResolutions(&count, records.get()), ""};
  // The count is unsigned, so one comparison covers both a list that is too long and a count left
  // at the sentinel.
  if (count > KVHAL_MAX_RESOLUTIONS) return {o.result, "count " + std::to_string(count) + " outside 0..256"};
  // Stricter after a failure: the count itself must be 0, and the first record must be cleared
  // with it.
  if (o.result != HAL_OK && (count != 0 || !allZero(&records[0], sizeof records[0])))
    return {o.result, failedWithOutputs(o.result, "the count or the first record is not cleared")};
  if (count == 0 && !allZero(&records[0], sizeof records[0])) o.violation = "no resolution listed but the first record is not cleared";
  for (DWORD i = 0; i < count && o.violation.empty(); ++i) {
    const ResolutionRecord& r = records[i];
    // The 16-bit check has to come first: it lets height and width pack into one 32-bit number
    // without overlap. 640 by 480 becomes 0x01E00280 and 800 by 600 becomes 0x02580320, so records
    // sort by height, then width. Using >= refuses duplicates as well as a falling order. The loop
    // stops at the first violation, so the previous record is known to fit.
    if (r.Width > 0xFFFF || r.Height > 0xFFFF) o.violation = "record " + std::to_string(i) + " does not fit 16 bits";
    else if (i > 0 && (records[i - 1].Height << 16 | records[i - 1].Width) >= (r.Height << 16 | r.Width))
      o.violation = "records are not distinct and ascending at " + std::to_string(i);
  }
  return o;
}

inline Outcome setViewportSize(DisplayHal* hal, const Arguments& a) {
  return {hal->asViewport()->SetViewportSize(a.width, a.height), ""};
}

inline Outcome getViewportSize(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asViewport()->GetViewportSize(nullptr, nullptr), ""};
  DWORD w = kSentinelDword, h = kSentinelDword;
  return {hal->asViewport()->GetViewportSize(&w, &h), ""};
}

inline Outcome setViewportOrigin(DisplayHal* hal, const Arguments& a) {
  return {hal->asViewport()->SetViewportOrigin(a.first, a.second), ""};
}

inline Outcome getViewportOrigin(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asViewport()->GetViewportOrigin(nullptr, nullptr), ""};
  LONG first = (LONG)kSentinelDword, second = (LONG)kSentinelDword;
  Outcome o{hal->asViewport()->GetViewportOrigin(&first, &second), ""};
  // Both variables start at the sentinel, so a failed call that returns without touching them is
  // caught as well as one that leaves half an answer.
  if (o.result != HAL_OK && (first != 0 || second != 0)) o.violation = failedWithOutputs(o.result, "the outputs are not 0");
  return o;
}

inline Outcome getMonitorInfo(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asMonitor()->GetMonitorInfo(nullptr), ""};
  // An array of one puts the record in a heap block of its exact size, so a write past its end is
  // reported as it is for the lists.
  auto record = sentinelArray<MonitorInfoRecord>(1);
  Outcome o{hal->asMonitor()->GetMonitorInfo(record.get()), ""};
  const MonitorInfoRecord& r = record[0];
  // The order of the tests matters. A failed call must clear the whole record, and so must a
  // successful one that reports no valid data; the details are judged only once Valid is known to
  // be 1.
  if (o.result != HAL_OK && !allZero(&r, sizeof r)) o.violation = failedWithOutputs(o.result, "the record is not all zero");
  else if (r.Valid == 0 && !allZero(&r, sizeof r)) o.violation = "Valid is 0 but the record is not all zero";
  else if (r.Valid > 1) o.violation = "Valid is neither 0 nor 1";
  else if (!allZero(r.Reserved, sizeof r.Reserved)) o.violation = "the reserved bytes are not zero";
  else {
    const char* end = static_cast<const char*>(memchr(r.MonitorDescription, 0, sizeof r.MonitorDescription));
    // Without a terminator the length becomes the whole field. In a field of more than 127 bytes
    // the next test then refuses it before the null end pointer is used.
    size_t length = end ? (size_t)(end - r.MonitorDescription) : sizeof r.MonitorDescription;
    if (length > 127) o.violation = "the description holds more than 127 characters or no terminator";
    else if (!allZero(end, sizeof r.MonitorDescription - length)) o.violation = "bytes after the description are not zero";
  }
  return o;
}

inline Outcome enumRefreshRates(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asMonitor()->EnumRefreshRates(nullptr, nullptr), ""};
  DWORD count = kSentinelDword;
  auto rates = sentinelArray<LONG>(KVHAL_MAX_REFRESH_RATES);
  Outcome o{hal->asMonitor()->EnumRefreshRates(&count, rates.get()), ""};
  // A list is either empty or opens with the two fixed entries 0 and -1, which is why a count of 1
  // can't be right. An empty list passes even with HAL_OK.
  if (count > KVHAL_MAX_REFRESH_RATES) o.violation = "count " + std::to_string(count) + " outside 0..34";
  else if (o.result != HAL_OK && count != 0) o.violation = failedWithOutputs(o.result, "the count is not 0");
  else if (count == 1) o.violation = "a list of one entry";
  else if (count >= 2 && (rates[0] != 0 || rates[1] != -1)) o.violation = "the list does not begin with 0 and -1";
  return o;
}

// Kind 2 keeps the stored choice it read when the driver then does not
// answer; the rate in effect is 0 whenever the driver gave none.
inline Outcome getRefreshRate(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asMonitor()->GetRefreshRate(nullptr, nullptr), ""};
  LONG stored = (LONG)kSentinelDword, inEffect = (LONG)kSentinelDword;
  // Read before the call, so the verdict goes by the driver the object held when the call began.
  int kind = EscapeKind(hal);
  Outcome o{hal->asMonitor()->GetRefreshRate(&stored, &inEffect), ""};
  // The rate in effect must be 0 after any result but HAL_OK. The stored choice is judged for
  // HAL_FAIL alone, and not for an object whose kind was ESC_KIND_8889.
  if (o.result != HAL_OK && inEffect != 0) o.violation = failedWithOutputs(o.result, "the rate in effect is not 0");
  else if (o.result == HAL_FAIL && kind != ESC_KIND_8889 && stored != 0)
    o.violation = failedWithOutputs(o.result, "the stored choice is not 0");
  return o;
}

inline Outcome setRefreshRate(DisplayHal* hal, const Arguments& a) { return {hal->asMonitor()->SetRefreshRate(a.rate), ""}; }

inline Outcome setMonitorAdjustA(DisplayHal* hal, const Arguments& a) {
  return {hal->asMonitor()->SetMonitorAdjustA(a.first, a.second), ""};
}

inline Outcome setMonitorAdjustB(DisplayHal* hal, const Arguments& a) {
  return {hal->asMonitor()->SetMonitorAdjustB(a.first, a.second), ""};
}

template <HalResult (STDMETHODCALLTYPE IMonitorSettings::*get)(LONG*, LONG*, MonitorAdjustInfo*)>
Outcome getMonitorAdjust(DisplayHal* hal, const Arguments& a) {
  // The getter is a template argument, so each instance is an ordinary function that fits
  // Method::invoke, and the A and B getters are held to the same rules.
  if (a.nullOutputs) return {(hal->asMonitor()->*get)(nullptr, nullptr, nullptr), ""};
  LONG first = (LONG)kSentinelDword, second = (LONG)kSentinelDword;
  auto info = sentinelArray<MonitorAdjustInfo>(1);
  Outcome o{(hal->asMonitor()->*get)(&first, &second, info.get()), ""};
  if (o.result != HAL_OK && (first != 0 || second != 0 || !allZero(info.get(), sizeof info[0])))
    o.violation = failedWithOutputs(o.result, "the outputs are not 0");
  return o;
}

inline Outcome resetRefreshRate(DisplayHal* hal, const Arguments&) { return {hal->asMonitor()->ResetRefreshRate(), ""}; }

inline Outcome isGammaSupported(DisplayHal* hal, const Arguments&) { return {hal->asGamma()->IsGammaSupported(), ""}; }

inline Outcome setGammaRamp(DisplayHal* hal, const Arguments& a) {
  // Inputs at exactly their declared size: a read past them is a report.
  std::unique_ptr<BYTE[]> channels[3];
  for (int c = 0; c < 3; ++c) {
    // Each channel has its own block, so reading past one can't land unnoticed in the next.
    channels[c].reset(new BYTE[KVHAL_GAMMA_ENTRIES]);
    // Channels are chosen one at a time: a null pointer gets the built-in ramp and the others are
    // copied. The ramp falls at a different rate in each channel, so swapped channels can be told
    // apart: at i = 200 the values are 55, 155 and 189.
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i)
      channels[c][i] = a.gamma[c] ? a.gamma[c][i] : (BYTE)(255 - i / (c + 1));
  }
  return {hal->asGamma()->SetGammaRamp(channels[0].get(), channels[1].get(), channels[2].get()), ""};
}

inline Outcome getGammaRamp(DisplayHal* hal, const Arguments& a) {
  if (a.nullOutputs) return {hal->asGamma()->GetGammaRamp(nullptr, nullptr, nullptr), ""};
  auto first = sentinelArray<BYTE>(KVHAL_GAMMA_ENTRIES);
  auto second = sentinelArray<BYTE>(KVHAL_GAMMA_ENTRIES);
  auto third = sentinelArray<BYTE>(KVHAL_GAMMA_ENTRIES);
  Outcome o{hal->asGamma()->GetGammaRamp(first.get(), second.get(), third.get()), ""};
  // After a failure the three arrays must be cleared over their full length, not just at the
  // start. After success their contents are not judged, as any byte is a possible ramp entry.
  if (o.result != HAL_OK && (!allZero(first.get(), KVHAL_GAMMA_ENTRIES) || !allZero(second.get(), KVHAL_GAMMA_ENTRIES) ||
                             !allZero(third.get(), KVHAL_GAMMA_ENTRIES)))
    o.violation = failedWithOutputs(o.result, "the arrays are not all zero");
  return o;
}

inline Outcome resetGammaRamp(DisplayHal* hal, const Arguments&) { return {hal->asGamma()->ResetGammaRamp(), ""}; }

}  // namespace invoke

// Every method from slot 3 on, in interface and slot order.
inline const std::vector<Method>& methods() {
  // Built on the first call and kept until the process ends, so references returned by method()
  // stay valid. Methods listed with HAL_OK alone can't report a failure through their result, so
  // their outputs have to show it. The sets leave out the HAL_FAIL for null outputs where it is
  // not otherwise a result, as with EnumModes; callAndJudge handles that case apart.
  static const std::vector<Method> table = {
      {"EnumDevices", {HAL_OK}, invoke::enumDevices, true},
      {"Reserved", {HAL_OK}, invoke::reserved},
      {"Open", {HAL_OK, HAL_FAIL, HAL_SAFE_MODE}, invoke::open},
      {"Close", {HAL_OK}, invoke::close},
      {"GetInfo", {HAL_OK, HAL_FAIL}, invoke::getInfo, true},
      {"EnumModes", {HAL_OK}, invoke::enumModes, true},
      {"SetMode", {HAL_OK, HAL_MODE_FAILED, HAL_BAD_FLAGS, HAL_RESTART}, invoke::setMode},
      {"GetCurrentMode", {HAL_OK}, invoke::getCurrentMode, true},
      {"EnumResolutions", {HAL_OK, HAL_FAIL}, invoke::enumResolutions, true},
      {"SetViewportSize", {HAL_OK, HAL_MODE_FAILED, HAL_BAD_FLAGS, HAL_RESTART}, invoke::setViewportSize},
      {"GetViewportSize", {HAL_OK}, invoke::getViewportSize, true},
      {"SetViewportOrigin", {HAL_OK, HAL_FAIL}, invoke::setViewportOrigin},
      {"GetViewportOrigin", {HAL_OK, HAL_FAIL}, invoke::getViewportOrigin, true},
      {"GetMonitorInfo", {HAL_OK, HAL_MODE_FAILED}, invoke::getMonitorInfo, true},
      {"EnumRefreshRates", {HAL_OK, HAL_FAIL}, invoke::enumRefreshRates, true},
      {"GetRefreshRate", {HAL_OK, HAL_FAIL, HAL_SAFE_MODE}, invoke::getRefreshRate, true},
      {"SetRefreshRate", {HAL_OK, HAL_MODE_FAILED, HAL_BAD_FLAGS, HAL_RESTART, HAL_FAIL}, invoke::setRefreshRate},
      {"SetMonitorAdjustA", {HAL_OK, HAL_FAIL}, invoke::setMonitorAdjustA},
      {"GetMonitorAdjustA", {HAL_OK, HAL_FAIL}, invoke::getMonitorAdjust<&IMonitorSettings::GetMonitorAdjustA>, true},
      {"SetMonitorAdjustB", {HAL_OK, HAL_FAIL}, invoke::setMonitorAdjustB},
      {"GetMonitorAdjustB", {HAL_OK, HAL_FAIL}, invoke::getMonitorAdjust<&IMonitorSettings::GetMonitorAdjustB>, true},
      {"ResetRefreshRate", {HAL_OK, HAL_MODE_FAILED, HAL_BAD_FLAGS, HAL_RESTART, HAL_FAIL}, invoke::resetRefreshRate},
      {"IsGammaSupported", {HAL_OK, HAL_FAIL}, invoke::isGammaSupported},
      {"SetGammaRamp", {HAL_OK, HAL_FAIL}, invoke::setGammaRamp},
      {"GetGammaRamp", {HAL_OK, HAL_FAIL}, invoke::getGammaRamp, true},
      {"ResetGammaRamp", {HAL_OK, HAL_FAIL}, invoke::resetGammaRamp},
  };
  return table;
}

inline const Method& method(const std::string& name) {
  // Compares the text of the names, case included. An unknown name aborts, since a misspelled one
  // would otherwise leave a test without a method to call.
  for (const Method& m : methods())
    if (name == m.name) return m;
  abort();
}

// Calls the method and judges its result and outputs: empty when the call
// kept the contract, else what it broke.
inline std::string callAndJudge(DisplayHal* hal, const Method& m, const Arguments& arguments, HalResult* result = nullptr) {
  Outcome o = m.invoke(hal, arguments);
  // Handed out before any judging, so the caller has the result even when a violation is returned.
  if (result) *result = o.result;
  bool documented = std::find(m.results.begin(), m.results.end(), o.result) != m.results.end();
  // Comes before the check against the documented set, because HAL_FAIL is required here even of
  // methods whose set lacks it. For methods without outputs nullOutputs has no effect, and they
  // are judged as usual.
  if (arguments.nullOutputs && m.writesOutputs) {
    if (o.result != HAL_FAIL) return std::string(m.name) + " with null outputs returned " + std::to_string(o.result);
    return "";
  }
  if (!documented) return std::string(m.name) + " returned " + std::to_string(o.result) + ", outside its documented results";
  if (!o.violation.empty()) return std::string(m.name) + ": " + o.violation;
  // Checked last and after failed calls too: a method may fail, but it must leave the object fit
  // for the next call.
  std::string state = brokenObjectState(hal);
  if (!state.empty()) return std::string(m.name) + " left the object with " + state;
  return "";
}

}  // namespace reliability

// The method catalogue: one row per method, its call and its judge.
#include "support/methods.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "driver/escape_channel.h"
#include "support/handles.h"

namespace support {

// Calls the methods of a display object through one table and judges what comes back. A row joins
// the allowed results and the declared outputs to a small function that makes the call and, for
// some methods, a judge of the outputs. callAndJudge allocates the outputs, makes the call and
// reports the first violation as text, or an empty string. Call functions and judges reach outputs
// by index, so the order in a row's output list must match the indexes both of them use.
Outputs::Outputs(const std::vector<Output>& declared, bool null) {
  if (declared.size() > kMost) abort();
  if (null) return;
  for (size_t i = 0; i < declared.size(); ++i) {
    // Each output gets its own block of exactly the declared size, so a memory checker can notice
    // a write past its end instead of the write landing in a neighbouring output.
    blocks_[i].reset(new uint8_t[declared[i].size]);
    // The fill lets a judge tell an output the method never wrote from one it set, as
    // judgeGetCurrentMode does.
    memset(blocks_[i].get(), kSentinelByte, declared[i].size);
    pointers_[i] = blocks_[i].get();
  }
}

namespace {

bool allZero(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::all_of(p, p + size, [](uint8_t b) { return b == 0; });
}

// Bounded by the field size, so a text that lacks its terminator is not read beyond the field.
bool terminatedWithin(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

std::string failedWithOutputs(HalResult result, const char* what) {
  return "returned " + std::to_string(result) + " but " + what;
}

std::string outside(long count, const char* range) { return "count " + std::to_string(count) + " outside " + range; }

// ---- IDisplayDevices -------------------------------------------------------

HalResult enumDevices(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asDevices()->EnumDevices(o.at<LONG>(0), o.at<DisplayDeviceRecord>(1));
}

std::string judgeEnumDevices(const DisplayHal*, HalResult, const Outputs& o) {
  LONG count = *o.at<LONG>(0);
  const DisplayDeviceRecord* records = o.at<DisplayDeviceRecord>(1);
  // This has to come before the loop below: the block holds KVHAL_MAX_DEVICES records, and a
  // larger count would lead the judge itself past its end.
  if (count < 0 || count > KVHAL_MAX_DEVICES) return outside(count, "0..16");
  // An empty list must still clear the first record, so a caller that reads it without looking at
  // the count finds zeros. The records after it are not examined.
  if (count == 0 && !allZero(&records[0], sizeof records[0])) return "no device listed but the first record is not cleared";
  for (LONG i = 0; i < count; ++i) {
    const DisplayDeviceRecord& r = records[i];
    if (!terminatedWithin(r.Name, sizeof r.Name) || !terminatedWithin(r.Description, sizeof r.Description))
      return "record " + std::to_string(i) + " holds an unterminated text";
    // Masking with ~1 leaves 0 for the values 0 and 1 only; a flag of 2 leaves 2 and is reported.
    if (r.EscapeKind < 0 || r.EscapeKind > 2 || (r.AttachedToDesktop & ~1) || (r.PrimaryDevice & ~1))
      return "record " + std::to_string(i) + " holds a field outside its values";
  }
  return "";
}

HalResult reserved(DisplayHal* hal, const Arguments& a, const Outputs&) {
  // The signed arguments are converted to DWORD, so -1 arrives as 0xFFFFFFFF.
  return hal->asDevices()->Reserved((DWORD)a.first, (DWORD)a.second, (DWORD)a.rate);
}

// ---- IDisplayDevice --------------------------------------------------------

HalResult open(DisplayHal* hal, const Arguments& a, const Outputs&) { return hal->asDevice()->Open(a.openName); }

HalResult close(DisplayHal* hal, const Arguments&, const Outputs&) { return hal->asDevice()->Close(); }

// Looks at the object, as Close has no outputs. This is stricter than brokenObjectState, which
// accepts a driver that is held whole; after Close there must be none, and the opened flag must be
// 0.
std::string judgeClose(const DisplayHal* hal, HalResult, const Outputs&) {
  if (hal->capabilityMap != nullptr || hal->capabilityCount != 0 || hal->escapeNumber != 0 || hal->opened != 0)
    return "Close left a driver behind";
  return "";
}

// ---- IDriverInfo -----------------------------------------------------------

HalResult getInfo(DisplayHal* hal, const Arguments& a, const Outputs& o) {
  return hal->asDriverInfo()->GetInfo(a.infoNumber, o.at<CHAR>(0));
}

std::string judgeGetInfo(const DisplayHal*, HalResult result, const Outputs& o) {
  const CHAR* text = o.at<CHAR>(0);
  if (!terminatedWithin(text, KVHAL_INFO_TEXT_SIZE)) return "the text is not terminated within 260 bytes";
  // A failed call must leave an empty string, which needs only a zero first byte; what follows
  // that byte is not checked.
  if (result != HAL_OK && text[0] != 0) return failedWithOutputs(result, "the text is not empty");
  return "";
}

// ---- IDisplayModes ---------------------------------------------------------

HalResult enumModes(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asModes()->EnumModes(o.at<LONG>(0), o.at<DisplayModeRecord>(1));
}

std::string judgeEnumModes(const DisplayHal*, HalResult, const Outputs& o) {
  LONG count = *o.at<LONG>(0);
  const DisplayModeRecord* modes = o.at<DisplayModeRecord>(1);
  // Checked before the records are touched, as in judgeEnumDevices. Beyond the count, only the
  // first record of an empty list is judged here.
  if (count < 0 || count > KVHAL_MAX_MODES) return outside(count, "0..1024");
  if (count == 0 && !allZero(&modes[0], sizeof modes[0])) return "no mode listed but the first record is not cleared";
  return "";
}

HalResult setMode(DisplayHal* hal, const Arguments& a, const Outputs&) {
  return hal->asModes()->SetMode(a.width, a.height, a.bitsPerPixel);
}

HalResult getCurrentMode(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asModes()->GetCurrentMode(o.at<DWORD>(0), o.at<DWORD>(1), o.at<DWORD>(2));
}

std::string judgeGetCurrentMode(const DisplayHal*, HalResult, const Outputs& o) {
  // Any value other than the sentinel passes: the test is that all three outputs were written, not
  // that the mode is plausible.
  for (size_t i = 0; i < 3; ++i)
    if (o.dword(i) == kSentinelDword) return "an output was not set";
  return "";
}

// ---- IViewport -------------------------------------------------------------

HalResult enumResolutions(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asViewport()->EnumResolutions(o.at<DWORD>(0), o.at<ResolutionRecord>(1));
}

std::string judgeEnumResolutions(const DisplayHal*, HalResult result, const Outputs& o) {
  DWORD count = o.dword(0);
  const ResolutionRecord* records = o.at<ResolutionRecord>(1);
  // The count is unsigned here, so the upper bound is enough; a value written as -1 becomes a huge
  // number and fails it.
  if (count > KVHAL_MAX_RESOLUTIONS) return outside(count, "0..256");
  bool firstCleared = allZero(&records[0], sizeof records[0]);
  // A failure must clear both the count and the first record, while a success may report 0
  // resolutions provided the first record is cleared.
  if (result != HAL_OK && (count != 0 || !firstCleared))
    return failedWithOutputs(result, "the count or the first record is not cleared");
  if (count == 0 && !firstCleared) return "no resolution listed but the first record is not cleared";
  for (DWORD i = 0; i < count; ++i) {
    const ResolutionRecord& r = records[i];
    // Both sizes must fit 16 bits before they are packed into a key below. A width of 0x10000
    // would otherwise spill into the height half and count as one more line of height.
    if (r.Width > 0xFFFF || r.Height > 0xFFFF) return "record " + std::to_string(i) + " does not fit 16 bits";
    // Height is the high half of the key, so records sort by height and then by width. 640x480
    // gives 0x01E00280 and 800x600 gives 0x02580320, which ascend. Equal keys are a duplicate and
    // fail as well, because the comparison is >=.
    if (i > 0 && (records[i - 1].Height << 16 | records[i - 1].Width) >= (r.Height << 16 | r.Width))
      return "records are not distinct and ascending at " + std::to_string(i);
  }
  return "";
}

HalResult setViewportSize(DisplayHal* hal, const Arguments& a, const Outputs&) {
  return hal->asViewport()->SetViewportSize(a.width, a.height);
}

HalResult getViewportSize(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asViewport()->GetViewportSize(o.at<DWORD>(0), o.at<DWORD>(1));
}

HalResult setViewportOrigin(DisplayHal* hal, const Arguments& a, const Outputs&) {
  return hal->asViewport()->SetViewportOrigin(a.first, a.second);
}

HalResult getViewportOrigin(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asViewport()->GetViewportOrigin(o.at<LONG>(0), o.at<LONG>(1));
}

// Pairs of LONG outputs that a failed call leaves at 0.
std::string judgeZeroPairOnFailure(const DisplayHal*, HalResult result, const Outputs& o) {
  if (result != HAL_OK && (*o.at<LONG>(0) != 0 || *o.at<LONG>(1) != 0))
    return failedWithOutputs(result, "the outputs are not 0");
  return "";
}

// ---- IMonitorSettings ------------------------------------------------------

HalResult getMonitorInfo(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asMonitor()->GetMonitorInfo(o.at<MonitorInfoRecord>(0));
}

std::string judgeGetMonitorInfo(const DisplayHal*, HalResult result, const Outputs& o) {
  const MonitorInfoRecord& r = *o.at<MonitorInfoRecord>(0);
  if (result != HAL_OK && !allZero(&r, sizeof r)) return failedWithOutputs(result, "the record is not all zero");
  // Applies to successful calls too: a record that declares itself not valid must carry no other
  // data.
  if (r.Valid == 0 && !allZero(&r, sizeof r)) return "Valid is 0 but the record is not all zero";
  if (r.Valid > 1) return "Valid is neither 0 nor 1";
  if (!allZero(r.Reserved, sizeof r.Reserved)) return "the reserved bytes are not zero";
  const char* end = static_cast<const char*>(memchr(r.MonitorDescription, 0, sizeof r.MonitorDescription));
  // Without a terminator the length becomes the whole field size, and the limit on the next line
  // is what reports it, before the null end pointer could be used.
  size_t length = end ? (size_t)(end - r.MonitorDescription) : sizeof r.MonitorDescription;
  if (length > 127) return "the description holds more than 127 characters or no terminator";
  // Starts at the terminator and runs to the end of the field. For a description of 3 characters
  // it covers offset 3 onwards, so remains of a longer text behind the terminator are reported.
  if (!allZero(end, sizeof r.MonitorDescription - length)) return "bytes after the description are not zero";
  return "";
}

HalResult enumRefreshRates(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asMonitor()->EnumRefreshRates(o.at<DWORD>(0), o.at<LONG>(1));
}

std::string judgeEnumRefreshRates(const DisplayHal*, HalResult result, const Outputs& o) {
  DWORD count = o.dword(0);
  const LONG* rates = o.at<LONG>(1);
  if (count > KVHAL_MAX_REFRESH_RATES) return outside(count, "0..34");
  // Only the count must be cleared on failure; the contents of the list are not judged then.
  if (result != HAL_OK && count != 0) return failedWithOutputs(result, "the count is not 0");
  // A list is either empty or begins with the two fixed entries 0 and -1, so a single entry can
  // never be right. Returning here also means the next line reads two entries only when the count
  // covers them.
  if (count == 1) return "a list of one entry";
  if (count >= 2 && (rates[0] != 0 || rates[1] != -1)) return "the list does not begin with 0 and -1";
  return "";
}

HalResult getRefreshRate(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asMonitor()->GetRefreshRate(o.at<LONG>(0), o.at<LONG>(1));
}

// Kind 2 keeps the stored choice it read when the driver then does not
// answer; the rate in effect is 0 whenever the driver gave none.
std::string judgeGetRefreshRate(const DisplayHal* hal, HalResult result, const Outputs& o) {
  LONG stored = *o.at<LONG>(0), inEffect = *o.at<LONG>(1);
  if (result != HAL_OK && inEffect != 0) return failedWithOutputs(result, "the rate in effect is not 0");
  // The stored choice is judged for HAL_FAIL alone. After HAL_SAFE_MODE it may hold any value,
  // though the rate in effect must still be 0.
  if (result == HAL_FAIL && EscapeKind(hal) != ESC_KIND_8889 && stored != 0)
    return failedWithOutputs(result, "the stored choice is not 0");
  return "";
}

HalResult setRefreshRate(DisplayHal* hal, const Arguments& a, const Outputs&) {
  return hal->asMonitor()->SetRefreshRate(a.rate);
}

HalResult setMonitorAdjustA(DisplayHal* hal, const Arguments& a, const Outputs&) {
  return hal->asMonitor()->SetMonitorAdjustA(a.first, a.second);
}

HalResult setMonitorAdjustB(DisplayHal* hal, const Arguments& a, const Outputs&) {
  return hal->asMonitor()->SetMonitorAdjustB(a.first, a.second);
}

// The getter is a template argument, so each instantiation is an ordinary function with the
// signature a table row expects. One body thus serves both GetMonitorAdjustA and
// GetMonitorAdjustB.
template <HalResult (STDMETHODCALLTYPE IMonitorSettings::*get)(LONG*, LONG*, MonitorAdjustInfo*)>
HalResult getMonitorAdjust(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return (hal->asMonitor()->*get)(o.at<LONG>(0), o.at<LONG>(1), o.at<MonitorAdjustInfo>(2));
}

std::string judgeGetMonitorAdjust(const DisplayHal* hal, HalResult result, const Outputs& o) {
  // The first two outputs have the same layout and the same rule as the viewport origin, so that
  // judge is reused and its finding goes first. Only the info record is left to check here, and a
  // successful call passes without further tests.
  std::string pair = judgeZeroPairOnFailure(hal, result, o);
  if (!pair.empty()) return pair;
  if (result != HAL_OK && !allZero(o.at<MonitorAdjustInfo>(2), sizeof(MonitorAdjustInfo)))
    return failedWithOutputs(result, "the outputs are not 0");
  return "";
}

HalResult resetRefreshRate(DisplayHal* hal, const Arguments&, const Outputs&) {
  return hal->asMonitor()->ResetRefreshRate();
}

// ---- IGammaRamp ------------------------------------------------------------

HalResult isGammaSupported(DisplayHal* hal, const Arguments&, const Outputs&) {
  return hal->asGamma()->IsGammaSupported();
}

HalResult setGammaRamp(DisplayHal* hal, const Arguments& a, const Outputs&) {
  // Inputs at exactly their declared size: a read past them is a report.
  std::unique_ptr<BYTE[]> channels[3];
  for (int c = 0; c < 3; ++c) {
    channels[c].reset(new BYTE[KVHAL_GAMMA_ENTRIES]);
    // A channel that the arguments leave null gets a falling ramp whose slope depends on the
    // channel, so the three differ and a mix-up of channels can show. At entry 6 they hold 249,
    // 252 and 253.
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i)
      channels[c][i] = a.gamma[c] ? a.gamma[c][i] : (BYTE)(255 - i / (c + 1));
  }
  return hal->asGamma()->SetGammaRamp(channels[0].get(), channels[1].get(), channels[2].get());
}

HalResult getGammaRamp(DisplayHal* hal, const Arguments&, const Outputs& o) {
  return hal->asGamma()->GetGammaRamp(o.at<BYTE>(0), o.at<BYTE>(1), o.at<BYTE>(2));
}

std::string judgeGetGammaRamp(const DisplayHal*, HalResult result, const Outputs& o) {
  // All three arrays must be cleared on failure, so a method that clears only the first is still
  // reported. After a success the contents are not judged.
  for (size_t c = 0; c < 3; ++c)
    if (result != HAL_OK && !allZero(o.at<BYTE>(c), KVHAL_GAMMA_ENTRIES))
      return failedWithOutputs(result, "the arrays are not all zero");
  return "";
}

HalResult resetGammaRamp(DisplayHal* hal, const Arguments&, const Outputs&) { return hal->asGamma()->ResetGammaRamp(); }

// ---- declared output sizes -------------------------------------------------

const Output kCount = {"count", sizeof(DWORD)};
// A size here is the exact allocation for that output. It must match the type the call function
// passes to at, or a correct method would write outside its block.
const Output kWidth = {"width", sizeof(DWORD)};
const Output kHeight = {"height", sizeof(DWORD)};
const Output kFirst = {"first", sizeof(LONG)};
const Output kSecond = {"second", sizeof(LONG)};
const Output kAdjustInfo = {"info", sizeof(MonitorAdjustInfo)};
const Output kChannel[3] = {{"first", KVHAL_GAMMA_ENTRIES}, {"second", KVHAL_GAMMA_ENTRIES}, {"third", KVHAL_GAMMA_ENTRIES}};

const std::vector<HalResult> kModeChangeResults = {HAL_OK, HAL_MODE_FAILED, HAL_BAD_FLAGS, HAL_RESTART};
// Differs from the list above by HAL_FAIL, which the two refresh rate calls may return and the
// mode and viewport size calls may not.
const std::vector<HalResult> kRateChangeResults = {HAL_OK, HAL_MODE_FAILED, HAL_BAD_FLAGS, HAL_RESTART, HAL_FAIL};

}  // namespace

const std::vector<Method>& methods() {
  // Built on the first call and kept for the life of the process, so references to rows stay
  // valid. A null judge means that only the result and the object's state are checked for that
  // method.
  static const std::vector<Method> table = {
      {"EnumDevices", {HAL_OK},
       {kCount, {"records", KVHAL_MAX_DEVICES * sizeof(DisplayDeviceRecord)}}, enumDevices, judgeEnumDevices},
      {"Reserved", {HAL_OK}, {}, reserved, nullptr},
      {"Open", {HAL_OK, HAL_FAIL, HAL_SAFE_MODE}, {}, open, nullptr},
      {"Close", {HAL_OK}, {}, close, judgeClose},
      {"GetInfo", {HAL_OK, HAL_FAIL}, {{"text", KVHAL_INFO_TEXT_SIZE}}, getInfo, judgeGetInfo},
      {"EnumModes", {HAL_OK}, {kCount, {"modes", KVHAL_MAX_MODES * sizeof(DisplayModeRecord)}}, enumModes,
       judgeEnumModes},
      {"SetMode", kModeChangeResults, {}, setMode, nullptr},
      {"GetCurrentMode", {HAL_OK}, {kWidth, kHeight, {"bitsPerPixel", sizeof(DWORD)}}, getCurrentMode,
       judgeGetCurrentMode},
      {"EnumResolutions", {HAL_OK, HAL_FAIL},
       {kCount, {"records", KVHAL_MAX_RESOLUTIONS * sizeof(ResolutionRecord)}}, enumResolutions, judgeEnumResolutions},
      {"SetViewportSize", kModeChangeResults, {}, setViewportSize, nullptr},
      {"GetViewportSize", {HAL_OK}, {kWidth, kHeight}, getViewportSize, nullptr},
      {"SetViewportOrigin", {HAL_OK, HAL_FAIL}, {}, setViewportOrigin, nullptr},
      {"GetViewportOrigin", {HAL_OK, HAL_FAIL}, {kFirst, kSecond}, getViewportOrigin, judgeZeroPairOnFailure},
      {"GetMonitorInfo", {HAL_OK, HAL_MODE_FAILED}, {{"record", sizeof(MonitorInfoRecord)}}, getMonitorInfo,
       judgeGetMonitorInfo},
      {"EnumRefreshRates", {HAL_OK, HAL_FAIL}, {kCount, {"rates", sizeof(RefreshRateList)}}, enumRefreshRates,
       judgeEnumRefreshRates},
      {"GetRefreshRate", {HAL_OK, HAL_FAIL, HAL_SAFE_MODE},
       {{"storedChoice", sizeof(LONG)}, {"rateInEffect", sizeof(LONG)}}, getRefreshRate, judgeGetRefreshRate},
      {"SetRefreshRate", kRateChangeResults, {}, setRefreshRate, nullptr},
      {"SetMonitorAdjustA", {HAL_OK, HAL_FAIL}, {}, setMonitorAdjustA, nullptr},
      {"GetMonitorAdjustA", {HAL_OK, HAL_FAIL}, {kFirst, kSecond, kAdjustInfo},
       getMonitorAdjust<&IMonitorSettings::GetMonitorAdjustA>, judgeGetMonitorAdjust},
      {"SetMonitorAdjustB", {HAL_OK, HAL_FAIL}, {}, setMonitorAdjustB, nullptr},
      {"GetMonitorAdjustB", {HAL_OK, HAL_FAIL}, {kFirst, kSecond, kAdjustInfo},
       getMonitorAdjust<&IMonitorSettings::GetMonitorAdjustB>, judgeGetMonitorAdjust},
      {"ResetRefreshRate", kRateChangeResults, {}, resetRefreshRate, nullptr},
      {"IsGammaSupported", {HAL_OK, HAL_FAIL}, {}, isGammaSupported, nullptr},
      {"SetGammaRamp", {HAL_OK, HAL_FAIL}, {}, setGammaRamp, nullptr},
      {"GetGammaRamp", {HAL_OK, HAL_FAIL}, {kChannel[0], kChannel[1], kChannel[2]}, getGammaRamp, judgeGetGammaRamp},
      {"ResetGammaRamp", {HAL_OK, HAL_FAIL}, {}, resetGammaRamp, nullptr},
  };
  return table;
}

const Method& method(const std::string& name) {
  for (const Method& m : methods())
    if (name == m.name) return m;
  // An unknown name ends the process, so a misspelt method cannot pass as a test that found
  // nothing.
  abort();
}

Called call(DisplayHal* hal, const Method& m, const Arguments& arguments) {
  // The outputs are allocated first, and HAL_OK only fills the result until the call on the next
  // line replaces it. The blocks are returned with the result, so a judge can still read them
  // afterwards.
  Called called{HAL_OK, Outputs(m.outputs, arguments.nullOutputs)};
  called.result = m.call(hal, arguments, called.outputs);
  return called;
}

std::string callAndJudge(DisplayHal* hal, const Method& m, const Arguments& arguments, HalResult* result) {
  Called called = call(hal, m, arguments);
  // Stored before any check, so the caller learns the result even when a violation is returned. A
  // null pointer means the caller does not want it.
  if (result) *result = called.result;
  // Null outputs must be answered with HAL_FAIL, even by a method whose row lists only HAL_OK.
  // This branch must return before the judge runs, since judges read through the output pointers.
  // A method without outputs ignores the flag and takes the normal path.
  if (arguments.nullOutputs && m.writesOutputs()) {
    if (called.result != HAL_FAIL) return std::string(m.name) + " with null outputs returned " + std::to_string(called.result);
    return "";
  }
  if (std::find(m.results.begin(), m.results.end(), called.result) == m.results.end())
    return std::string(m.name) + " returned " + std::to_string(called.result) + ", outside its documented results";
  // Runs only once the result is known to be a listed one, so judges need not consider other
  // values.
  if (m.judge) {
    std::string violation = m.judge(hal, called.result, called.outputs);
    if (!violation.empty()) return std::string(m.name) + ": " + violation;
  }
  // Checked after each ordinary call, including those without a judge and those that failed,
  // because a failure too must leave the driver held whole or not at all.
  std::string state = brokenObjectState(hal);
  if (!state.empty()) return std::string(m.name) + " left the object with " + state;
  return "";
}

}  // namespace support

/*
 * Carries one command from opening the backend to printing its result. The constructor opens the
 * backend and creates the object on it; openDevice then chooses a device and keeps the result of
 * opening it for later messages. What a command emits is held in output_, and finish has to run
 * before printOutput, both to have the changes kept first and because a dry run replaces the
 * output there. The object is released before the backend is suspended, finished or discarded.
 */
#include "session.h"

#include <stdio.h>
#include <strings.h>

#include "dry_run.h"
#include "json_text.h"
#include "output.h"

namespace kvctl {

namespace {

char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

std::string hresultText(HRESULT hr) {
  std::string text = "0x";
  // Runs from the top digit down, so there are always eight digits: 1 gives 0x00000001. hexDigit
  // masks off whatever the shift leaves above the wanted digit.
  for (int shift = 28; shift >= 0; shift -= 4) text += hexDigit(static_cast<unsigned>(hr) >> shift);
  return text;
}

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// "\\.\Display2", "Display2" and "2" all name the second display.
bool namesDevice(const std::string& given, const std::string& name) {
  if (sameName(given, name)) return true;
  const std::string prefix = "\\\\.\\";
  std::string shortName = name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
  if (sameName(given, shortName)) return true;
  // A bare "2" becomes "Display2". Whole names are compared, so it does not match "Display12".
  return sameName("Display" + given, shortName);
}

}  // namespace

Session::Session(const GlobalOptions& options, bool changing) : options_(options), changing_(changing) {
  std::string error;
  backend_ = openBackend(options, &error);
  if (!backend_) throw CommandError(kExitMachine, error);
  createObject();
  context_.failSafe = backend_->failSafeBoot();
}

void Session::createObject() {
  hal_ = std::make_unique<Hal>(*backend_);
  // A dry run has two ways: a backend that rehearses takes the changes itself, otherwise the
  // object is told to skip them. The setting belongs to the object, so it is made here, where
  // askToKeep's new object gets it too.
  if (options_.dryRun && !backend_->rehearses()) hal_->skipChanges();
  HRESULT hr = S_OK;
  if (!hal_->create(&hr)) {
    throw CommandError(kExitNoObject, "the display-control object could not be created (COM error " +
                                          hresultText(hr) +
                                          "); register KVHal.dll with 'regsvr32 KVHal.dll' and try again");
  }
}

KeepAnswer Session::askToKeep(const std::string& question, int seconds) {
  // With --yes, without a terminal, or with a backend that does not release while asking, the
  // question is put without letting go of anything.
  if (options_.yes || !stdinIsTerminal() || !backend_->releasesWhileAsking()) {
    return kvctl::askToKeep(question, seconds, options_.yes);
  }
  std::string error;
  // References obtained from hal() before this call are invalid from here on, and the record and
  // open result are renewed by openDevice. If suspend or resume fails, hal_ stays empty, a state
  // finish allows for.
  hal_.reset();
  if (!backend_->suspend(commandLine_, &error)) throw CommandError(kExitMachine, error);
  KeepAnswer answer = kvctl::askToKeep(question, seconds, options_.yes);
  if (!backend_->resume(&error)) throw CommandError(kExitMachine, error);
  createObject();
  openDevice();
  return answer;
}

void Session::finish(const std::string& commandLine) {
  std::string error;
  if (options_.dryRun) {
    // The report has to be made first: it reads the skipped changes from the object and the
    // rehearsal from the backend, which are given up just after.
    DryRunReport report = dryRunReport(context_.device, backend_->rehearsal(), hal_ ? hal_->skipped()
                                                                                  : std::vector<std::string>(),
                                       filesNotWritten_);
    output_ = options_.json ? jsonText(report.json, 2) + "\n" : report.text;
    hal_.reset();
    backend_->discard();
    return;
  }
  hal_.reset();
  if (!backend_->finish(commandLine, changing_, &error)) throw CommandError(kExitMachine, error);
}

bool Session::writesFile(const std::string& path) {
  if (!options_.dryRun) return true;
  filesNotWritten_.push_back(path);
  return false;
}

void Session::printOutput() {
  writeOut(output_);
  output_.clear();
}

void Session::openDevice() {
  std::vector<DisplayDeviceRecord> devices;
  hal_->enumDevices(devices);
  std::string chosen;
  if (options_.device.empty()) {
    for (const DisplayDeviceRecord& record : devices) {
      // The first record marked primary wins. If none is marked, the first listed device is taken.
      if (record.PrimaryDevice && chosen.empty()) chosen = record.Name;
    }
    if (chosen.empty() && !devices.empty()) chosen = devices.front().Name;
    if (chosen.empty()) chosen = "Display";  // the system lists no devices: its one display
  } else {
    for (const DisplayDeviceRecord& record : devices) {
      if (namesDevice(options_.device, record.Name)) chosen = record.Name;
    }
    // "Display" is the one display of a system that lists none; where the
    // system lists displays it would be ambiguous.
    if (chosen.empty() && devices.empty() && sameName(options_.device, "Display")) chosen = "Display";
    if (chosen.empty()) {
      std::string names;
      for (const DisplayDeviceRecord& record : devices) names += std::string(names.empty() ? "" : ", ") + record.Name;
      throw CommandError(kExitNoDevice, "there is no display device \"" + options_.device + "\"; the devices are " +
                                            (names.empty() ? "none" : names) + " (see 'kvctl devices')");
    }
  }
  context_.device = chosen;
  // Cleared first because openDevice can run a second time, and a chosen "Display" may match no
  // record; the earlier device's record must not remain.
  record_ = DisplayDeviceRecord{};
  for (const DisplayDeviceRecord& record : devices) {
    if (chosen == record.Name) record_ = record;
  }
  context_.openResult = hal_->open(chosen);
  // Only ever set here, never cleared, since the backend may have reported fail-safe boot already
  // in the constructor.
  if (context_.openResult == HAL_SAFE_MODE) context_.failSafe = true;
  if (context_.openResult == HAL_SAFE_MODE) noteFailSafe();
}

void Session::noteFailSafe() {
  if (!context_.failSafe || notedFailSafe_ || options_.json) return;
  notedFailSafe_ = true;
  fprintf(stderr, "kvctl: note: Windows runs in fail-safe boot; settings come from the stored values and the "
                  "display driver is not asked\n");
}

void Session::fail(HalResult result, const std::string& action) const {
  throw halFailure(context_, result, action);
}

void Session::emit(const nlohmann::json& json, const std::string& plain) {
  if (collecting_) {
    // While collecting, a later JSON replaces the earlier one but text adds up. The text is passed
    // on as it is; terminalText is applied only on the way into output_.
    collecting_->json = json;
    collecting_->plain += plain;
    return;
  }
  output_ += options_.json ? jsonText(json, 2) + "\n" : terminalText(plain);
}

// If `part` throws, `json` and `plain` still receive what it emitted up to then, and the exception
// goes on. collecting_ is cleared on both ways out because it points to a local. Calls must not be
// nested: the end of the inner one would clear the pointer for the outer one too.
void Session::collect(const std::function<void()>& part, nlohmann::json& json, std::string& plain) {
  Collected collected{nullptr, ""};
  collecting_ = &collected;
  try {
    part();
  } catch (...) {
    collecting_ = nullptr;
    json = collected.json;
    plain = collected.plain;
    throw;
  }
  collecting_ = nullptr;
  json = collected.json;
  plain = collected.plain;
}

}  // namespace kvctl

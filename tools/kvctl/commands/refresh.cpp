// refresh, refresh set, refresh reset: offered rates, the stored choice and
// the rate in effect.
#include <algorithm>
#include <memory>
#include <optional>

#include "arguments.h"
#include "commands/common.h"
#include "refresh_rates.h"

namespace kvctl {

using nlohmann::json;

namespace {

// The rate stays text because it may be a word such as "default" as well as a number. rateArgument
// converts it.
struct RefreshArguments {
  std::string rate;
  bool force = false;
  int confirm = 0;
};

// Shows whatever could be read and reports failures only after the output. HAL_SAFE_MODE counts as
// an answer here: the values then come from the stored display settings, and the report says so.
void refreshCommand(Session& s) {
  std::vector<LONG> list;
  HalResult listed = s.hal().enumRefreshRates(list);
  LONG stored = 0, inEffect = 0;
  HalResult got = s.hal().getRefreshRate(stored, inEffect);
  Mode mode = currentMode(s);
  // The stored rate is passed on only after a full answer. In fail-safe boot, or after a failure,
  // 0 is passed instead.
  std::vector<long> rates = offeredRates(list, got == HAL_OK ? stored : 0);
  json j = {{"device", s.device()}, {"mode", modeJson(mode)}};
  j["offered"] = listed == HAL_OK ? json(rates) : json(nullptr);
  j["stored"] = got == HAL_OK || got == HAL_SAFE_MODE ? rateJson(stored) : json(nullptr);
  // A rate of 0 means that the rate in effect is not known, so it becomes null here and "unknown"
  // in the text.
  j["inEffect"] = (got == HAL_OK || got == HAL_SAFE_MODE) && inEffect ? json(inEffect) : json(nullptr);
  j["fromStoredSettings"] = got == HAL_SAFE_MODE;
  // A kind-1 driver reports the rate in effect for a choice of default; a
  // kind-2 one keeps the choice for the viewport size, not the mode's.
  bool answered = got == HAL_OK || got == HAL_SAFE_MODE;
  long choice = answered ? choiceAsMade(s, stored) : 0;
  std::optional<Mode> keptFor = answered ? choiceKeptFor(s, mode) : std::nullopt;
  j["choice"] = answered ? rateJson(choice) : json(nullptr);
  j["choiceKeptFor"] = keptFor ? modeJson(*keptFor) : json(nullptr);
  // A stored number beyond any rate: named as it is stored, not as the library wraps it.
  std::optional<std::string> beyond = answered ? storedRateOutOfRange(s, mode) : std::nullopt;
  // Replaces the values entered above, so that no wrapped number reaches the JSON. The text from
  // the registry goes into a field of its own.
  if (beyond) {
    j["stored"] = nullptr;
    j["choice"] = nullptr;
    j["storedText"] = *beyond;
  }
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Mode", modeText(mode));
  // An empty list is still an answer: the driver offers no fixed rates, but default and optimal
  // remain possible.
  facts.add("Offered", listed != HAL_OK ? "not answered"
                       : rates.empty()  ? "default, optimal"
                                        : joined(rates, ", ") + " Hz (and default, optimal)");
  if (got == HAL_OK || got == HAL_SAFE_MODE) {
    // Three cases: 0 means nothing is stored; a positive number whose choice is 0 is a default
    // reported as a rate, so 60 shows as default with the text for 60 in brackets; anything else
    // is shown as stored.
    std::string storedText = stored == 0                ? "default (none stored)"
                             : choice == 0 && stored > 0 ? "default (" + rateText(stored) + ")"
                                                         : rateText(stored);
    if (beyond) storedText = "out of range (the registry holds \"" + *beyond + "\")";
    facts.add("Stored choice", storedText + choiceKeptText(s, mode));
    facts.add("In effect", inEffect ? std::to_string(inEffect) + " Hz" : "unknown");
    if (got == HAL_SAFE_MODE) facts.add("Source", "the stored display settings (fail-safe boot)");
  } else {
    facts.add("Stored choice", "not answered");
    facts.add("In effect", "not answered");
  }
  s.emit(j, facts.text());
  // Fail-safe boot is left out of the failure, since its stored values have already been shown.
  if (got != HAL_OK && got != HAL_SAFE_MODE) s.fail(got, "read the refresh rate");
  s.check(listed, "list the refresh rates");
}

// When Windows refuses the change, the client layer has put the previous
// choice back (client::changeRefreshRate); the message says how that went.
[[noreturn]] void refusedRate(Session& s, const client::RateChange& change, long rate, const LONG* previous,
                              json& j) {
  // The error keeps the status of the refused change. How the restore went only adds to the
  // message.
  CommandError failure = halFailure(s.context(), change.result, "set the refresh rate to " + rateText(rate));
  // The pointer to the previous choice is null when that choice could not be read, so it must not
  // be used before this test has passed.
  if (!change.restored) throw failure;
  j["restoreResult"] = halResultName(change.restoreResult);
  s.emit(j, "");
  HalResult back = change.restoreResult;
  std::string said = back == HAL_OK ? "; the stored choice is back to " + rateText(*previous)
                                    : "; putting the previous choice (" + rateText(*previous) + ") back failed too (" +
                                          halResultName(back) + ")";
  throw CommandError(failure.status, failure.what() + said);
}

void refreshSetCommand(Session& s, const RefreshArguments& a) {
  long rate = rateArgument(a.rate);
  std::vector<LONG> list;
  // HAL_FAIL stands for "no list to compare with". It applies with --force and to values that are
  // not a number of hertz, and a driver that fails to list its rates is treated the same way: the
  // change is simply tried.
  HalResult listed = rate > 0 && !a.force ? s.hal().enumRefreshRates(list) : HAL_FAIL;
  LONG previous = 0, inEffect = 0;
  // Has to be read before the change, because it supplies both the "previous" field and the value
  // to go back to.
  HalResult before = s.hal().getRefreshRate(previous, inEffect);
  if (listed == HAL_OK) {
    std::vector<long> rates = offeredRates(list, before == HAL_OK ? previous : 0);
    // With 60 and 70 offered, a request for 75 ends here, before the driver has been asked to
    // change anything.
    if (std::find(rates.begin(), rates.end(), rate) == rates.end()) {
      throw CommandError(kExitRefused, std::to_string(rate) + " Hz is not offered for the mode in effect on " +
                                           s.device() + " (offered: " + (rates.empty() ? "none" : joined(rates, ", ")) +
                                           "); nothing was changed (add --force to try it)");
    }
  }
  json j = {{"device", s.device()}, {"rate", rateJson(rate)}};
  j["previous"] = before == HAL_OK ? rateJson(previous) : json(nullptr);
  // Takes two callbacks, the change and its undo. If the previous choice could not be read, the
  // undo sets 0, the default.
  confirmedChange(
      s, a.confirm, rateText(rate), j,
      [&] {
        // A null pointer tells the client layer that there is no known choice to put back.
        const LONG* known = before == HAL_OK ? &previous : nullptr;
        client::RateChange change =
            client::changeRefreshRate([&](LONG r) { return s.hal().setRefreshRate(r); }, rate, known);
        // Stored before the refusal is handled, so the JSON emitted there already carries the
        // result of the change.
        j["result"] = halResultName(change.result);
        if (change.result != HAL_OK) refusedRate(s, change, rate, known, j);
      },
      [&] { return s.hal().setRefreshRate(before == HAL_OK ? previous : 0); });
  // Default and optimal leave the rate to the system: say what it chose.
  LONG storedNow = 0, inEffectNow = 0;
  bool known = s.hal().getRefreshRate(storedNow, inEffectNow) == HAL_OK && inEffectNow > 0;
  j["inEffect"] = known ? json(inEffectNow) : json(nullptr);
  // A number the system took but shows otherwise: say what is in effect.
  std::string chosen = !known || rate == inEffectNow ? "" : " (" + std::to_string(inEffectNow) + " Hz in effect)";
  s.emit(j, "Refresh rate of " + s.device() + " is now " + rateText(rate) + chosen + choiceKeptText(s, currentMode(s)) +
                ".\n");
}

void refreshResetCommand(Session& s) {
  HalResult r = s.hal().resetRefreshRate();
  json j = {{"device", s.device()}, {"result", halResultName(r)}};
  // The JSON still goes out on failure, with the result's name and an empty text, before the error
  // is raised.
  if (r != HAL_OK) {
    s.emit(j, "");
    s.fail(r, "reset the refresh rate");
  }
  s.emit(j, "Refresh rate and monitor geometry of " + s.device() + " reset for the mode in effect.\n");
}

}  // namespace

void addRefreshCommands(CLI::App& app, CommandList& commands) {
  // No subcommand is required here, so "refresh" works alone as the display command and is also
  // the parent of set and reset.
  auto* refresh = addDeviceCommand(app, "refresh", "Show the refresh rates: offered, stored choice, in effect",
                                   commands, Effect::Reads, refreshCommand);
  auto a = std::make_shared<RefreshArguments>();
  auto* set = addDeviceCommand(*refresh, "set", "Set the refresh rate: N hertz, default or optimal", commands,
                               Effect::Changes, [a](Session& s) { refreshSetCommand(s, *a); },
                               [a] { rateArgument(a->rate); });
  set->add_option("RATE", a->rate, "hertz, \"default\" or \"optimal\"")->required();
  set->add_flag("--force", a->force, "Try a rate that 'kvctl refresh' does not offer");
  addConfirmOption(*set, a->confirm);
  addDeviceCommand(*refresh, "reset", "Remove the stored geometry of the mode and rate, and apply the rate again",
                   commands, Effect::Changes, refreshResetCommand);
}

}  // namespace kvctl

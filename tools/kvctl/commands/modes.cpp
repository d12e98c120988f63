// modes, mode, mode set: the system's mode list and the mode in effect.
#include <algorithm>
#include <memory>
#include <optional>

#include "arguments.h"
#include "commands/common.h"
#include "mode_rates.h"

namespace kvctl {

using nlohmann::json;

namespace {

struct ModeArguments {
  std::string mode;
  std::string rate;  // --rate; empty: the system chooses
  bool force = false;
  int confirm = 0;
};

void modesCommand(Session& s) {
  std::vector<Mode> modes;
  s.hal().enumModes(modes);
  Mode current = currentMode(s);
  // The system lists a mode once per refresh rate: shown once, with its rates.
  std::vector<DWORD> rates = systemModeRates(s.backend(), s.device(), modes);
  json list = json::array();
  Table table({"MODE", "COLOURS", "RATES (Hz)", "IN EFFECT"});
  for (const ModeWithRates& m : modesWithRates(modes, rates)) {
    json entry = modeJson(m.mode);
    entry["rates"] = rates.empty() ? json(nullptr) : json(m.rates);
    entry["current"] = m.mode == current;
    list.push_back(entry);
    table.add({modeText(m.mode), depthText(m.mode.bitsPerPixel), rates.empty() ? "unknown" : joined(m.rates, ", "),
               m.mode == current ? "yes" : ""});
  }
  std::string plain = modes.empty() ? "The system lists no modes for " + s.device() + ".\n" : table.text();
  s.emit({{"device", s.device()}, {"current", modeJson(current)}, {"modes", list}}, plain);
}

void modeCommand(Session& s) {
  Mode current = currentMode(s);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Mode", current.width ? modeText(current) + " (" + depthText(current.bitsPerPixel) + ")"
                                  : "unknown (the system reports no mode for this device)");
  s.emit({{"device", s.device()}, {"mode", modeJson(current)}}, facts.text());
}

// With --rate the system must list the mode at that rate.
void checkModeRate(Session& s, const std::vector<Mode>& modes, const Mode& wanted, long rate) {
  std::vector<DWORD> rates = systemModeRates(s.backend(), s.device(), modes);
  for (const ModeWithRates& m : modesWithRates(modes, rates)) {
    if (!(m.mode == wanted) || rates.empty()) continue;
    if (std::find(m.rates.begin(), m.rates.end(), rate) != m.rates.end()) return;
    throw CommandError(kExitRefused, modeText(wanted) + " at " + rateText(rate) + " is not a mode that the system "
                                         "lists for " + s.device() + " (" + modeText(wanted) + " is listed at " +
                                         joined(m.rates, ", ") + " Hz); nothing was changed (see 'kvctl modes', or "
                                         "add --force to try it)");
  }
}

// Refuses a mode (or mode and rate) the system does not list.
void checkModeSet(Session& s, const Mode& wanted, bool withRate, long rate) {
  std::vector<Mode> modes;
  s.hal().enumModes(modes);
  if (!listed(modes, wanted)) {
    throw CommandError(kExitRefused, modeText(wanted) + " is not a mode that the system lists for " + s.device() +
                                         "; nothing was changed (see 'kvctl modes', or add --force to try it)");
  }
  if (withRate && rate > 0) checkModeRate(s, modes, wanted, rate);
}

// One mode set: the mode, and with --rate the refresh rate of that mode,
// with what was there before, so that both can be put back.
struct ModeChange {
  Session& s;
  json& result;
  Mode wanted, previous;
  bool withRate = false;
  long rate = 0;
  std::optional<LONG> previousRate = std::nullopt;  // the stored choice before

  std::string what() const { return modeText(wanted) + (withRate ? " at " + rateText(rate) : ""); }

  HalResult restore() {
    HalResult r = wanted == previous ? HAL_OK : s.hal().setMode(previous);
    if (!withRate) return r;
    HalResult back = s.hal().setRefreshRate(previousRate.value_or(0));
    return r == HAL_OK ? back : r;
  }

  // A rate the system refuses after the mode changed puts both back.
  void apply() {
    if (!(wanted == previous)) {
      HalResult r = s.hal().setMode(wanted);
      result["result"] = halResultName(r);
      s.check(r, "change the mode to " + modeText(wanted));
    }
    if (!withRate) return;
    HalResult r = s.hal().setRefreshRate(rate);
    result["rateResult"] = halResultName(r);
    if (r == HAL_OK) return;
    CommandError failure = halFailure(s.context(), r, "set the refresh rate to " + rateText(rate));
    // HAL_FAIL: no rate was stored and no mode change asked; only the mode goes back.
    bool rateStored = r != HAL_FAIL;
    HalResult back = rateStored ? restore() : wanted == previous ? HAL_OK : s.hal().setMode(previous);
    result["restoreResult"] = halResultName(back);
    s.emit(result, "");
    std::string what = rateStored ? "mode and rate" : "mode";
    throw CommandError(failure.status, failure.what() + (back == HAL_OK ? "; the previous " + what + (rateStored ? " are back" : " is back")
                                                                        : "; putting the previous " + what +
                                                                              " back failed too (" +
                                                                              halResultName(back) + ")"));
  }
};

// The mode, then with --rate the refresh rate of that mode: one change, one
// --confirm question, and both put back when it is not kept.
void modeSetCommand(Session& s, const ModeArguments& a) {
  json result;
  ModeChange change{s, result, modeArgument(a.mode), currentMode(s)};
  change.withRate = !a.rate.empty();
  change.rate = change.withRate ? rateArgument(a.rate) : 0;
  Mode& wanted = change.wanted;
  if (!wanted.bitsPerPixel) wanted.bitsPerPixel = change.previous.bitsPerPixel;
  if (!a.force) checkModeSet(s, wanted, change.withRate, change.rate);
  // In fail-safe boot no rate can be set: refused before the mode changes.
  if (change.withRate && s.failSafe()) {
    CommandError failure = halFailure(s.context(), HAL_FAIL, "set the refresh rate to " + rateText(change.rate));
    throw CommandError(failure.status, std::string(failure.what()) + "; nothing was changed");
  }
  result = {{"device", s.device()}, {"previous", modeJson(change.previous)}, {"mode", modeJson(wanted)}};
  result["changed"] = !(wanted == change.previous) || change.withRate;
  if (result["changed"] == false) {
    s.emit(result, "Mode of " + s.device() + " is already " + modeText(wanted) + "; nothing was changed.\n");
    return;
  }
  LONG stored = 0, inEffect = 0;
  if (change.withRate && s.hal().getRefreshRate(stored, inEffect) == HAL_OK) change.previousRate = stored;
  if (change.withRate) result["rate"] = rateJson(change.rate);
  confirmedChange(s, a.confirm, change.what(), result, [&] { change.apply(); }, [&] { return change.restore(); });
  // What is in effect now, as the system reports it: a system may take a
  // mode change and show another depth or rate than the one asked for.
  Mode now = currentMode(s);
  LONG storedNow = 0, rateNow = 0;
  bool rateKnown = s.hal().getRefreshRate(storedNow, rateNow) == HAL_OK && rateNow > 0;
  result["modeInEffect"] = now.width ? modeJson(now) : json(nullptr);
  result["rateInEffect"] = rateKnown ? json(rateNow) : json(nullptr);
  bool asAsked = !now.width || now == wanted;
  std::string plain = "Mode of " + s.device() + " is now " + modeText(asAsked ? wanted : now) +
                      (asAsked ? "" : ", not the " + modeText(wanted) + " asked for,") + " (was " +
                      modeText(change.previous) + ")";
  if (change.withRate) {
    bool rateAsAsked = change.rate <= 0 || !rateKnown || rateNow == change.rate;
    plain += ", refresh rate " + rateText(change.rate) +
             (rateAsAsked ? "" : " stored, " + std::to_string(rateNow) + " Hz in effect");
  }
  s.emit(result, plain + ".\n");
}

}  // namespace

void addModeCommands(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "modes", "List the display modes the system offers", commands, Effect::Reads, modesCommand);

  auto* mode = addDeviceCommand(app, "mode", "Show the mode in effect (or: mode set WIDTHxHEIGHT[xBPP])", commands,
                                Effect::Reads, modeCommand);
  auto a = std::make_shared<ModeArguments>();
  auto* set = addDeviceCommand(
      *mode, "set", "Change the display mode", commands, Effect::Changes, [a](Session& s) { modeSetCommand(s, *a); },
      [a] {
        modeArgument(a->mode);
        if (!a->rate.empty()) rateArgument(a->rate);
      });
  set->add_option("MODE", a->mode, "WIDTHxHEIGHT or WIDTHxHEIGHTxBPP, e.g. 1024x768x16")->required();
  set->add_option("--rate", a->rate, "Also set the refresh rate of the new mode: hertz, \"default\" or \"optimal\"")
      ->type_name("RATE");
  set->add_flag("--force", a->force, "Try a mode (or a mode and rate) that 'kvctl modes' does not list");
  addConfirmOption(*set, a->confirm);
}

}  // namespace kvctl

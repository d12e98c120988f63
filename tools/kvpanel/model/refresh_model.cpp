#include "refresh_model.h"

#include "names.h"
#include "refresh_rates.h"

namespace kvpanel {

int RefreshModel::indexOf(LONG rate) const {
  for (int i = 0; i < offeredCount_; ++i)
    if (offered_[i] == rate) return i;
  return -1;
}

void RefreshModel::load(Session& session) {
  mark_.loaded(session);
  state_ = session.driverState();
  mode_ = Mode{};
  session.hal().modes->GetCurrentMode(&mode_.width, &mode_.height, &mode_.bitsPerPixel);
  listedCount_ = 0;
  listResult_ = session.hal().monitor->EnumRefreshRates(&listedCount_, listed_);
  if (listedCount_ > KVHAL_MAX_REFRESH_RATES) listedCount_ = KVHAL_MAX_REFRESH_RATES;
  stored_ = inEffect_ = 0;
  rateResult_ = session.hal().monitor->GetRefreshRate(&stored_, &inEffect_);
  offeredCount_ = 0;
  chosen_ = -1;
  if (!canChoose()) return;
  // Adapter default and optimal, then the rates the clients offer.
  client::OfferedRates hertz = client::offeredRates(listed_, listedCount_, stored_);
  offered_[offeredCount_++] = 0;
  offered_[offeredCount_++] = -1;
  for (int i = 0; i < hertz.count; ++i) offered_[offeredCount_++] = hertz.hertz[i];
  chosen_ = indexOf(stored_);
}

bool RefreshModel::canReset() const {
  if (state_ == kFailSafe) return rateResult_ == HAL_SAFE_MODE;
  return state_ == kDriverAnswering && rateResult_ == HAL_OK;
}

const char* RefreshModel::note() const {
  switch (state_) {
    case kFailSafe:
      return "In fail-safe mode the rate cannot be changed; Reset clears the stored refresh rate and geometry.";
    case kFailSafeUnrecorded:
      return "In fail-safe mode with no recorded driver the refresh rate cannot be changed or reset.";
    case kDriverAnswering:
      break;
    default:
      return "The driver does not answer: refresh rates are not available.";
  }
  if (listResult_ != HAL_OK) return "The driver does not list refresh rates for this mode.";
  if (rateResult_ != HAL_OK) return "The driver does not report the rate in effect.";
  if (listedCount_ == 0) return "No rates are listed for this mode; only the adapter default and optimal are offered.";
  return "";
}

void RefreshModel::choose(int index) {
  if (index >= 0 && index < offeredCount_) chosen_ = index;
}

bool RefreshModel::changed() const { return chosen_ >= 0 && offered_[chosen_] != stored_; }

// When Windows refuses the change, the client layer puts the stored choice
// of the load back (client::changeRefreshRate); the outcome says how that went.
Outcome RefreshModel::apply(Session& session) {
  LONG rate = offered_[chosen_];
  IMonitorSettings* monitor = session.hal().monitor;
  client::RateChange change =
      client::changeRefreshRate([monitor](LONG r) { return monitor->SetRefreshRate(r); }, rate, &stored_);
  session.noteChange();
  char what[32];
  TextWriter words(what, sizeof what);
  writeRate(words, rate);
  Outcome outcome = changeOutcome(change.result, what);
  if (!change.restored) return outcome;
  HalResult back = change.restoreResult;
  Outcome said = outcome;
  TextWriter more(said.text, sizeof said.text);
  more.add(outcome.text).add(back == HAL_OK ? " The stored choice is " : " Putting the stored choice back to ");
  writeRate(more, stored_);
  more.add(back == HAL_OK ? " again." : " failed too.");
  return said;
}

Outcome RefreshModel::restore(Session& session) {
  HalResult result = session.hal().monitor->SetRefreshRate(stored_);
  session.noteChange();
  char what[32];
  TextWriter words(what, sizeof what);
  writeRate(words, stored_);
  return restoreOutcome(result, what);
}

Outcome RefreshModel::reset(Session& session) {
  HalResult result = session.hal().monitor->ResetRefreshRate();
  session.noteChange();
  Outcome outcome{};
  outcome.result = result;
  TextWriter words(outcome.text, sizeof outcome.text);
  if (result == HAL_OK) {
    words.add("The stored monitor geometry of this mode was removed and ");
    writeRate(words, inEffect_);
    words.add(" applied again.");
  } else if (result == HAL_RESTART) {
    outcome.restart = true;
    words.add(state_ == kFailSafe ? "The stored refresh rates and monitor geometry were cleared. " : "")
        .add("Windows must restart for the reset to take effect.");
  } else if (result == HAL_FAIL) {
    words.add("The display driver did not answer; nothing was reset.");
  } else {
    Outcome refused = changeOutcome(result, "the refresh rate reset");
    return refused;
  }
  return outcome;
}

}  // namespace kvpanel

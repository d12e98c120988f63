/*
 * Keeps one pending change for the page, either a chosen rate or a Reset, and carries it out in
 * apply(). load() reads the mode, the listed rates and the stored and effective rate, and builds
 * the offered list from them; chosen_ is an index into that list, or -1 for no choice. A
 * successful apply() saves the old stored choice in previous_ for restore(), which must come
 * before the next load(), because that zeroes it.
 */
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
  // The note of a fail-safe Reset belongs to one device, so it is dropped when another has been
  // chosen.
  if (clearedDevice_ != session.chosenDevice()) clearedForRestart_ = false;
  mark_.loaded(session);
  resetPending_ = false;
  state_ = session.driverState();
  mode_ = Mode{};
  session.hal().modes->GetCurrentMode(&mode_.width, &mode_.height, &mode_.bitsPerPixel);
  listedCount_ = 0;
  listResult_ = session.hal().monitor->EnumRefreshRates(&listedCount_, listed_);
  // The count comes from the library and bounds later reads of listed_, so it is held to the
  // array's size.
  if (listedCount_ > KVHAL_MAX_REFRESH_RATES) listedCount_ = KVHAL_MAX_REFRESH_RATES;
  stored_ = inEffect_ = previous_ = 0;
  rateResult_ = session.hal().monitor->GetRefreshRate(&stored_, &inEffect_);
  offeredCount_ = 0;
  chosen_ = -1;
  // Leaves the offer empty and chosen_ at -1, so changed() can only be true through a pending
  // Reset.
  if (!canChoose()) return;
  // Adapter default and optimal, then the rates the clients offer.
  client::OfferedRates hertz = client::offeredRates(listed_, listedCount_, stored_);
  // With 60 and 75 listed and 85 stored, the offer becomes 0, -1, 60, 75, 85 and the choice below
  // is index 4.
  offered_[offeredCount_++] = 0;
  offered_[offeredCount_++] = -1;
  for (int i = 0; i < hertz.count; ++i) offered_[offeredCount_++] = hertz.hertz[i];
  chosen_ = indexOf(stored_);
}

bool RefreshModel::canReset() const {
  // In fail-safe boot HAL_SAFE_MODE is the expected answer of GetRefreshRate, not a failure, and a
  // Reset is allowed on it.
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
  // Reached only when the driver answers; the failed calls are reported before the merely empty
  // list, whose count means something only after HAL_OK.
  if (listResult_ != HAL_OK) return "The driver does not list refresh rates for this mode.";
  if (rateResult_ != HAL_OK) return "The driver does not report the rate in effect.";
  if (listedCount_ == 0) return "No rates are listed for this mode; only the adapter default and optimal are offered.";
  return "";
}

void RefreshModel::writeStored(TextWriter& out) const {
  // Asked first, because stored_ still holds what the library reports until the restart, not the
  // cleared state.
  if (clearedForRestart_) out.add("cleared by Reset (Adapter default once Windows restarts)");
  else if (rateResult_ == HAL_OK || rateResult_ == HAL_SAFE_MODE) writeRate(out, stored_);
  else out.add("not reported");
}

void RefreshModel::writeInEffect(TextWriter& out) const {
  // Stricter than writeStored(): HAL_SAFE_MODE brings a stored choice but no rate in effect.
  if (rateResult_ == HAL_OK) writeRate(out, inEffect_);
  else if (state_ == kFailSafe || state_ == kFailSafeUnrecorded) out.add("not read in fail-safe boot");
  else out.add("not reported");
}

void RefreshModel::choose(int index) {
  // Also ignores the -1 of a list without a selection, which keeps chosen_ valid as an index.
  if (index < 0 || index >= offeredCount_) return;
  chosen_ = index;
  resetPending_ = false;
}

void RefreshModel::requestReset() {
  if (!canReset()) return;
  resetPending_ = true;
  // Undoes a rate picked earlier, so that the page does not show a choice the Reset will not
  // apply.
  chosen_ = indexOf(stored_);
}

const char* RefreshModel::resetPendingText() const {
  if (state_ == kFailSafe)
    return "Reset is pending: Apply or OK clears the stored refresh rates and monitor geometry, and Windows must "
           "then restart; Cancel keeps them.";
  return "Reset is pending: Apply or OK removes the monitor geometry stored for this mode and applies the rate in "
         "effect again; Cancel keeps it.";
}

// The test for -1 must come first, as it guards the index into offered_.
bool RefreshModel::changed() const { return resetPending_ || (chosen_ >= 0 && offered_[chosen_] != stored_); }

// When Windows refuses the change, the client layer puts the stored choice
// of the load back (client::changeRefreshRate); the outcome says how that went.
Outcome RefreshModel::apply(Session& session) {
  if (resetPending_) {
    // Cleared before the call, so a Reset that fails is not left pending and has to be requested
    // again.
    resetPending_ = false;
    return reset(session);
  }
  // Relies on changed() being true: without a pending Reset, that guarantees chosen_ is a valid
  // index.
  LONG rate = offered_[chosen_];
  IMonitorSettings* monitor = session.hal().monitor;
  client::RateChange change =
      client::changeRefreshRate([monitor](LONG r) { return monitor->SetRefreshRate(r); }, rate, &stored_);
  session.noteChange();
  char what[32];
  TextWriter words(what, sizeof what);
  writeRate(words, rate);
  Outcome outcome = changeOutcome(change.result, what);
  if (change.result == HAL_OK) {
    // Must precede GetRefreshRate, which overwrites stored_ with the new choice and would leave
    // restore() nothing to go back to.
    previous_ = stored_;
    session.hal().monitor->GetRefreshRate(&stored_, &inEffect_);
    chosen_ = indexOf(stored_);
    // Only adapter default (0) and optimal (-1) need this; a rate in hertz already names itself.
    // changeOutcome() left the text empty on HAL_OK, so nothing is lost by writing from its start.
    if (rate <= 0 && inEffect_ > 0) {
      TextWriter resolved(outcome.text, sizeof outcome.text);
      writeRate(resolved, rate);
      resolved.add(": ").number(inEffect_).add(" Hz on this adapter.");
    }
    return outcome;
  }
  if (!change.restored) return outcome;
  HalResult back = change.restoreResult;
  // A second Outcome, because the writer fills said.text while the first sentence is read from
  // outcome.text.
  Outcome said = outcome;
  TextWriter more(said.text, sizeof said.text);
  more.add(outcome.text).add(back == HAL_OK ? " The stored choice is " : " Putting the stored choice back to ");
  writeRate(more, stored_);
  more.add(back == HAL_OK ? " again." : " failed too.");
  return said;
}

Outcome RefreshModel::restore(Session& session) {
  HalResult result = session.hal().monitor->SetRefreshRate(previous_);
  session.noteChange();
  char what[32];
  TextWriter words(what, sizeof what);
  writeRate(words, previous_);
  return restoreOutcome(result, what);
}

Outcome RefreshModel::reset(Session& session) {
  HalResult result = session.hal().monitor->ResetRefreshRate();
  session.noteChange();
  Outcome outcome{};
  outcome.result = result;
  TextWriter words(outcome.text, sizeof outcome.text);
  if (result == HAL_OK) {
    words.add("Reset removed the monitor geometry stored for this mode and applied ");
    // Names the rate from the last read, as the library is not asked again here.
    writeRate(words, inEffect_);
    words.add(" again.");
  } else if (result == HAL_RESTART) {
    outcome.restart = true;
    // Only fail-safe boot clears the stored rates; a restart asked for in normal running leaves
    // writeStored() as it was.
    if (state_ == kFailSafe) {
      clearedForRestart_ = true;
      clearedDevice_ = session.chosenDevice();
    }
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

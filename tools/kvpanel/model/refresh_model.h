// The Refresh rate page: the rates offered for the mode in effect, the
// stored choice and the rate in effect. Apply sets the chosen rate;
// restoring sets the stored choice from before; Reset, once applied, asks
// the library to reset the rate (the recovery in fail-safe boot).
#pragma once

#include "load_mark.h"
#include "outcome.h"
#include "session.h"
#include "settings_model.h"

namespace kvpanel {

class RefreshModel {
 public:
  bool stale(const Session& session) const { return mark_.stale(session); }
  bool loadedFor(const Session& session) const { return mark_.sameDevice(session); }
  // GetCurrentMode, EnumRefreshRates and GetRefreshRate.
  void load(Session& session);

  // Adapter default (0) and Optimal (-1) first, then the rates of the
  // clients' one policy (client::offeredRates): each listed rate once,
  // slowest first, and a stored rate the list lacks.
  int offeredCount() const { return offeredCount_; }
  LONG offered(int index) const { return offered_[index]; }
  int chosenIndex() const { return chosen_; }
  LONG storedChoice() const { return stored_; }
  LONG inEffect() const { return inEffect_; }
  Mode mode() const { return mode_; }
  HalResult listResult() const { return listResult_; }
  HalResult rateResult() const { return rateResult_; }

  bool canChoose() const { return listResult_ == HAL_OK && rateResult_ == HAL_OK; }
  bool canReset() const;
  // Why choosing or resetting is unavailable, or what the list lacks; "" when all is offered.
  const char* note() const;

  // "75 Hz", "Optimal", "not reported", "not read in fail-safe boot", ...
  void writeStored(TextWriter& out) const;
  void writeInEffect(TextWriter& out) const;

  // Choosing a rate drops a pending Reset.
  void choose(int index);
  // Reset becomes the page's pending change (the choice goes back to the
  // stored one); Apply or OK does it, Cancel drops it.
  void requestReset();
  bool resetPending() const { return resetPending_; }
  // What the pending Reset will do, for the page.
  const char* resetPendingText() const;
  bool changed() const;
  // ResetRefreshRate when a Reset is pending, else SetRefreshRate with the
  // chosen rate; then reads what is stored and in effect. When the choice
  // was the adapter default or optimal, the outcome names the rate it came
  // to ("Optimal: 60 Hz on this adapter.").
  Outcome apply(Session& session);
  // SetRefreshRate with the stored choice from before apply().
  Outcome restore(Session& session);

 private:
  int indexOf(LONG rate) const;
  Outcome reset(Session& session);

  LoadMark mark_;
  DriverState state_;
  Mode mode_;
  HalResult listResult_;
  HalResult rateResult_;
  DWORD listedCount_;
  LONG listed_[KVHAL_MAX_REFRESH_RATES];
  LONG offered_[KVHAL_MAX_REFRESH_RATES + 1];
  int offeredCount_;
  LONG stored_;
  LONG inEffect_;
  LONG previous_;
  int chosen_;
  bool resetPending_;
  // A Reset in fail-safe boot cleared the stored rates; the library goes on
  // reporting the system's own setting until Windows restarts. Kept across
  // loads of the same device.
  bool clearedForRestart_;
  LONG clearedDevice_;
};

}  // namespace kvpanel

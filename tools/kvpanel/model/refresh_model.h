// The Refresh rate page: the rates offered for the mode in effect, the
// stored choice and the rate in effect. Apply sets the chosen rate;
// restoring sets the stored choice the page loaded; Reset asks the library
// to reset the rate (the recovery in fail-safe boot).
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

  void choose(int index);
  bool changed() const;
  // SetRefreshRate with the chosen rate.
  Outcome apply(Session& session);
  // SetRefreshRate with the stored choice of the load.
  Outcome restore(Session& session);
  // ResetRefreshRate.
  Outcome reset(Session& session);

 private:
  int indexOf(LONG rate) const;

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
  int chosen_;
};

}  // namespace kvpanel

// The Colour page: the gamma ramp as gamma and brightness per channel, or
// linked for all three, with the curves to paint. The controls start at the
// curve nearest to the ramp the driver holds; the curves shown are that
// ramp until a control moves. Apply sets the curves shown, or, after Reset,
// asks the library for the identity ramp.
#pragma once

#include "gamma_curve.h"
#include "load_mark.h"
#include "outcome.h"
#include "session.h"

namespace kvpanel {

constexpr int kChannels = 3;

class ColourModel {
 public:
  bool stale(const Session& session) const { return mark_.stale(session); }
  bool loadedFor(const Session& session) const { return mark_.sameDevice(session); }
  // IsGammaSupported, then GetGammaRamp when supported.
  void load(Session& session);

  bool supported() const { return supported_ == HAL_OK && readResult_ == HAL_OK; }
  const char* note() const;
  bool linked() const { return linked_; }
  int gamma(int channel) const { return gamma_[channel]; }
  int brightness(int channel) const { return brightness_[channel]; }
  // 256 entries of the channel as painted.
  const BYTE* curve(int channel) const { return shown_[channel]; }

  // Reset becomes the pending change: the controls and curves show the
  // identity ramp; moving a control afterwards drops it.
  void requestReset();
  bool resetPending() const { return resetPending_; }

  // Linking sets every channel to the first channel's values.
  void setLinked(bool linked);
  // When linked, every channel takes the value.
  void setGamma(int channel, int hundredths);
  void setBrightness(int channel, int percent);
  bool changed() const;

  // ResetGammaRamp when a Reset is pending, else SetGammaRamp with the curves shown.
  Outcome apply(Session& session);

 private:
  void recompute();
  Outcome reset(Session& session);

  LoadMark mark_;
  DriverState state_;
  HalResult supported_;
  HalResult readResult_;
  BYTE read_[kChannels][KVHAL_GAMMA_ENTRIES];
  BYTE shown_[kChannels][KVHAL_GAMMA_ENTRIES];
  int gamma_[kChannels];
  int brightness_[kChannels];
  bool linked_;
  bool touched_;
  bool resetPending_;
};

}  // namespace kvpanel

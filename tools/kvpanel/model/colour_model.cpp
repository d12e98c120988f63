/*
 * Keeps two ramps per channel, the one read from the driver and the one painted, beside the gamma
 * and brightness of the controls. Loading fills both ramps; a moved control recomputes the painted
 * one, and apply sends that or the pending reset. The setters do nothing to the curves while the
 * ramp is unsupported.
 */
#include "colour_model.h"

namespace kvpanel {

namespace {

bool sameCurves(const BYTE (*a)[KVHAL_GAMMA_ENTRIES], const BYTE (*b)[KVHAL_GAMMA_ENTRIES]) {
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i)
      if (a[c][i] != b[c][i]) return false;
  return true;
}

int clampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

void ColourModel::load(Session& session) {
  mark_.loaded(session);
  state_ = session.driverState();
  touched_ = false;
  resetPending_ = false;
  readResult_ = HAL_FAIL;
  // The identity ramp stands in when the driver's is not read, so the estimate below gives gamma
  // 100 and brightness 0.
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) read_[c][i] = static_cast<BYTE>(i);
  supported_ = session.hal().gamma->IsGammaSupported();
  if (supported_ == HAL_OK) readResult_ = session.hal().gamma->GetGammaRamp(read_[0], read_[1], read_[2]);
  for (int c = 0; c < kChannels; ++c) {
    estimateCurve(read_[c], &gamma_[c], &brightness_[c]);
    // Paints the ramp itself, not the estimated curve, which may only come near it.
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) shown_[c][i] = read_[c][i];
  }
  // Compares the estimates, so ramps that differ slightly can still start linked.
  linked_ = gamma_[0] == gamma_[1] && gamma_[1] == gamma_[2] && brightness_[0] == brightness_[1] &&
            brightness_[1] == brightness_[2];
}

const char* ColourModel::note() const {
  if (supported()) return "";
  switch (state_) {
    case kFailSafe:
    case kFailSafeUnrecorded:
      return "The gamma ramp is not read in fail-safe boot, and it cannot be changed.";
    case kDriverAnswering:
      return supported_ != HAL_OK ? "The display driver has no gamma ramp." : "The driver did not report its gamma ramp.";
    default:
      return "The driver does not answer: the gamma ramp cannot be changed.";
  }
}

void ColourModel::recompute() {
  touched_ = true;
  resetPending_ = false;
  for (int c = 0; c < kChannels; ++c) computeCurve(gamma_[c], brightness_[c], shown_[c]);
}

void ColourModel::setLinked(bool linked) {
  linked_ = linked;
  if (!linked || !supported()) return;
  for (int c = 1; c < kChannels; ++c) {
    gamma_[c] = gamma_[0];
    brightness_[c] = brightness_[0];
  }
  recompute();
}

void ColourModel::setGamma(int channel, int hundredths) {
  if (!supported()) return;
  hundredths = clampInt(hundredths, kGammaMin, kGammaMax);
  // While linked, setGamma(1, 450) stores the clamped 400 in all three channels.
  for (int c = 0; c < kChannels; ++c)
    if (c == channel || linked_) gamma_[c] = hundredths;
  recompute();
}

void ColourModel::setBrightness(int channel, int percent) {
  if (!supported()) return;
  percent = clampInt(percent, kBrightnessMin, kBrightnessMax);
  for (int c = 0; c < kChannels; ++c)
    if (c == channel || linked_) brightness_[c] = percent;
  recompute();
}

void ColourModel::requestReset() {
  if (!supported()) return;
  linked_ = true;
  for (int c = 0; c < kChannels; ++c) {
    gamma_[c] = 100;
    brightness_[c] = 0;
    // Not done through recompute, which would set touched_ and drop a pending reset.
    computeCurve(gamma_[c], brightness_[c], shown_[c]);
  }
  resetPending_ = true;
}

// A reset counts even on an identity ramp; moved controls count only if the curves differ from the
// ramp read.
bool ColourModel::changed() const { return resetPending_ || (touched_ && !sameCurves(shown_, read_)); }

Outcome ColourModel::apply(Session& session) {
  if (resetPending_) return reset(session);
  HalResult result = session.hal().gamma->SetGammaRamp(shown_[0], shown_[1], shown_[2]);
  // Noted after a refusal too. The ramp read is not updated here, so changed() still compares with
  // the one from the last load.
  session.noteChange();
  if (result == HAL_OK) return wordsOutcome(result, "The new gamma ramp is in effect.");
  return wordsOutcome(result, "The display driver refused the gamma ramp; it was not changed.");
}

Outcome ColourModel::reset(Session& session) {
  // Cleared before the call, so after a refusal the next apply sends the painted curves through
  // SetGammaRamp.
  resetPending_ = false;
  HalResult result = session.hal().gamma->ResetGammaRamp();
  session.noteChange();
  if (result == HAL_OK) return wordsOutcome(result, "The gamma ramp was reset to the identity.");
  return wordsOutcome(result, "The display driver refused the reset; the gamma ramp was not changed.");
}

}  // namespace kvpanel

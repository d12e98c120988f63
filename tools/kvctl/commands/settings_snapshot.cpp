/*
 * Reads the settings of a device into a snapshot and later writes them back through the same
 * driver interface. Optional settings that were not answered stay empty and are skipped on the way
 * back. The snapshot must be taken before the first change, or it would preserve the new values.
 */
#include "commands/settings_snapshot.h"

namespace kvctl {

SettingsSnapshot takeSnapshot(Session& s) {
  Hal& hal = s.hal();
  SettingsSnapshot snapshot;
  hal.getCurrentMode(snapshot.mode);
  hal.getViewportSize(snapshot.width, snapshot.height);
  LONG first = 0, second = 0;
  if (hal.getViewportOrigin(first, second) == HAL_OK) snapshot.origin = {first, second};
  LONG stored = 0, inEffect = 0;
  if (hal.getRefreshRate(stored, inEffect) == HAL_OK) snapshot.refresh = stored;
  AdjustPair pair;
  if (hal.getMonitorAdjust('a', pair) == HAL_OK) snapshot.adjustA = {pair.first, pair.second};
  if (hal.getMonitorAdjust('b', pair) == HAL_OK) snapshot.adjustB = {pair.first, pair.second};
  GammaRamp ramp;
  if (hal.getGammaRamp(ramp) == HAL_OK) snapshot.gamma = ramp;
  return snapshot;
}

HalResult restoreSnapshot(Session& s, const SettingsSnapshot& snapshot) {
  Hal& hal = s.hal();
  HalResult first = HAL_OK;
  // Remembers only the first failure and lets the remaining steps run, so one refused setting does
  // not keep the others from being put back.
  auto step = [&first](HalResult r) {
    if (first == HAL_OK) first = r;
  };
  Mode now;
  hal.getCurrentMode(now);
  if (!(now == snapshot.mode)) step(hal.setMode(snapshot.mode));
  DWORD width = 0, height = 0;
  // Read after the mode step, because a mode change may already have altered the viewport.
  hal.getViewportSize(width, height);
  if (width != snapshot.width || height != snapshot.height) step(hal.setViewportSize(snapshot.width, snapshot.height));
  if (snapshot.origin) step(hal.setViewportOrigin(snapshot.origin->first, snapshot.origin->second));
  if (snapshot.refresh) step(hal.setRefreshRate(*snapshot.refresh));
  if (snapshot.adjustA) step(hal.setMonitorAdjust('a', snapshot.adjustA->first, snapshot.adjustA->second));
  if (snapshot.adjustB) step(hal.setMonitorAdjust('b', snapshot.adjustB->first, snapshot.adjustB->second));
  if (snapshot.gamma) step(hal.setGammaRamp(*snapshot.gamma));
  return first;
}

}  // namespace kvctl

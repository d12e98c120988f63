#include "monitor_model.h"

#include "text.h"

namespace kvpanel {

void MonitorModel::load(Session& session) {
  mark_.loaded(session);
  state_ = session.driverState();
  info_ = MonitorInfoRecord{};
  infoResult_ = session.hal().monitor->GetMonitorInfo(&info_);
  info_.MonitorDescription[sizeof info_.MonitorDescription - 1] = 0;
  for (int p = 0; p < 2; ++p) {
    AdjustPair& pair = pairs_[p];
    pair = AdjustPair{};
    pair.result = p == 0 ? session.hal().monitor->GetMonitorAdjustA(&pair.values[0], &pair.values[1], &pair.info)
                         : session.hal().monitor->GetMonitorAdjustB(&pair.values[0], &pair.values[1], &pair.info);
    pair.chosen[0] = pair.values[0];
    pair.chosen[1] = pair.values[1];
  }
}

const char* MonitorModel::description() const {
  if (infoResult_ != HAL_OK) return "The registry does not describe the monitor.";
  if (!info_.Valid) return "The monitor's registry entry lists no modes.";
  return info_.MonitorDescription;
}

const char* MonitorModel::note() const {
  if (canAdjust(0) && canAdjust(1)) return "";
  switch (state_) {
    case kFailSafe:
    case kFailSafeUnrecorded:
      return "In fail-safe mode the driver is not asked: no monitor adjustments.";
    case kDriverAnswering:
      return "The driver does not report every monitor adjustment.";
    default:
      return "The driver does not answer: no monitor adjustments.";
  }
}

void MonitorModel::setValue(int pair, int which, LONG value) {
  if (!canAdjust(pair)) return;
  if (value < kAdjustMin) value = kAdjustMin;
  if (value > kAdjustMax) value = kAdjustMax;
  pairs_[pair].chosen[which] = value;
}

bool MonitorModel::pairChanged(int pair) const {
  return pairs_[pair].chosen[0] != pairs_[pair].values[0] || pairs_[pair].chosen[1] != pairs_[pair].values[1];
}

Outcome MonitorModel::apply(Session& session) {
  static const char* const kNames[2] = {"Adjustment A", "Adjustment B"};
  for (int p = 0; p < 2; ++p) {
    if (!pairChanged(p)) continue;
    const LONG* chosen = pairs_[p].chosen;
    HalResult result = p == 0 ? session.hal().monitor->SetMonitorAdjustA(chosen[0], chosen[1])
                              : session.hal().monitor->SetMonitorAdjustB(chosen[0], chosen[1]);
    session.noteChange();
    if (result != HAL_OK) {
      Outcome outcome = wordsOutcome(result, "");
      TextWriter(outcome.text, sizeof outcome.text)
          .add("The display driver refused ")
          .add(kNames[p])
          .add(" (")
          .number(chosen[0])
          .add(", ")
          .number(chosen[1])
          .add("); it was not changed.");
      return outcome;
    }
  }
  return wordsOutcome(HAL_OK, "The monitor adjustments were set.");
}

}  // namespace kvpanel

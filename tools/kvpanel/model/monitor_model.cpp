/*
 * Carries the two geometry pairs from the driver to the page and back. load() reads both pairs and
 * makes the user's choice equal to what was reported; setValue(), enterText() and step() then move
 * only the choice, and apply() sends the pairs where the two differ. The setters do nothing for a
 * pair whose get call failed, so such a pair never counts as changed and is never sent. Unreadable
 * text is kept as a flag beside the value and blocks the whole apply().
 */
#include "monitor_model.h"

#include "text.h"

namespace kvpanel {

const char* const kPairNames[2] = {"Geometry pair A", "Geometry pair B"};
const char* const kValueNames[2] = {"value 1", "value 2"};

void MonitorModel::load(Session& session) {
  mark_.loaded(session);
  state_ = session.driverState();
  info_ = MonitorInfoRecord{};
  infoResult_ = session.hal().monitor->GetMonitorInfo(&info_);
  // Ends the text within its array whatever the call wrote, because description() hands it out as
  // a C string.
  info_.MonitorDescription[sizeof info_.MonitorDescription - 1] = 0;
  for (int p = 0; p < 2; ++p) {
    AdjustPair& pair = pairs_[p];
    pair = AdjustPair{};
    pair.result = p == 0 ? session.hal().monitor->GetMonitorAdjustA(&pair.values[0], &pair.values[1], &pair.info)
                         : session.hal().monitor->GetMonitorAdjustB(&pair.values[0], &pair.values[1], &pair.info);
    // Starting from the reported values makes pairChanged() false until the user edits, also after
    // a failed get, where both sides are equal too.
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

void MonitorModel::writeReported(int pair, TextWriter& out) const {
  const MonitorAdjustInfo& info = pairs_[pair].info;
  if (canAdjust(pair)) {
    out.number(info.Item1).add(", ").number(info.Item2).add(", ").number(info.Item3).add(", ").number(info.Item4);
  } else if (state_ == kFailSafe || state_ == kFailSafeUnrecorded) {
    out.add("not read in fail-safe boot");
  } else {
    out.add("not reported");
  }
}

void MonitorModel::setValue(int pair, int which, LONG value) {
  if (!canAdjust(pair)) return;
  pairs_[pair].chosen[which] = value;
  // A value set by other means replaces the unreadable text, so the flag that blocks apply() goes
  // with it.
  pairs_[pair].unreadable[which] = false;
}

bool MonitorModel::enterText(int pair, int which, const char* text) {
  // True here means only that there is nothing to complain of: the text is neither parsed nor
  // stored.
  if (!canAdjust(pair)) return true;
  LONG value = 0;
  if (!parseNumber(text, &value)) {
    pairs_[pair].unreadable[which] = true;
    return false;
  }
  setValue(pair, which, value);
  return true;
}

void MonitorModel::step(int pair, int which, int delta) {
  if (!canAdjust(pair) || pairs_[pair].unreadable[which]) return;
  // Adds in 64 bits, since a LONG would overflow at the ends: 2147483647 + 1 becomes 2147483648
  // here and is then cut back to 2147483647.
  long long value = static_cast<long long>(pairs_[pair].chosen[which]) + delta;
  if (value < kAdjustMin) value = kAdjustMin;
  if (value > kAdjustMax) value = kAdjustMax;
  pairs_[pair].chosen[which] = static_cast<LONG>(value);
}

void MonitorModel::writeUnreadable(TextWriter& out) const {
  for (int p = 0; p < 2; ++p)
    for (int which = 0; which < 2; ++which) {
      if (!pairs_[p].unreadable[which]) continue;
      out.add(kPairNames[p]).add(", ").add(kValueNames[which]).add(" is not a whole number from ");
      out.number(kAdjustMin).add(" to ").number(kAdjustMax).add(".");
      // Names just the first unreadable value, pair A before pair B, to keep the message to one
      // sentence.
      return;
    }
}

bool MonitorModel::pairChanged(int pair) const {
  return pairs_[pair].chosen[0] != pairs_[pair].values[0] || pairs_[pair].chosen[1] != pairs_[pair].values[1];
}

bool MonitorModel::changed() const {
  // Unreadable text counts as a change although the numbers are equal, so that apply() gets to
  // refuse it in words.
  for (int p = 0; p < 2; ++p)
    if (pairChanged(p) || pairs_[p].unreadable[0] || pairs_[p].unreadable[1]) return true;
  return false;
}

Outcome MonitorModel::apply(Session& session) {
  Outcome refused = wordsOutcome(HAL_FAIL, "");
  TextWriter why(refused.text, sizeof refused.text);
  writeUnreadable(why);
  // The writer's length tells whether any value was unreadable; this is settled before the first
  // set call, so one bad value holds back both pairs.
  if (why.length()) {
    why.add(" Nothing was set.");
    return refused;
  }
  for (int p = 0; p < 2; ++p) {
    if (!pairChanged(p)) continue;
    const LONG* chosen = pairs_[p].chosen;
    HalResult result = p == 0 ? session.hal().monitor->SetMonitorAdjustA(chosen[0], chosen[1])
                              : session.hal().monitor->SetMonitorAdjustB(chosen[0], chosen[1]);
    // Noted after a refusal as well, so the loaded pages become stale and read the driver's values
    // again.
    session.noteChange();
    // A refusal of pair A returns at once, and pair B is not tried.
    if (result != HAL_OK) {
      Outcome outcome = wordsOutcome(result, "");
      TextWriter(outcome.text, sizeof outcome.text)
          .add("The display driver refused ")
          .add(kPairNames[p])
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

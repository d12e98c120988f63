/*
 * Asks the driver for its facts once per load and keeps the texts, so that the page reads stored
 * copies. The note is chosen from the driver state and the result that load stored.
 */
#include "adapter_model.h"

namespace kvpanel {

void AdapterModel::load(Session& session) {
  mark_.loaded(session);
  state_ = session.driverState();
  factsResult_ = HAL_FAIL;
  for (int i = 0; i < kInfoFactCount; ++i) facts_[i][0] = 0;
  if (!session.driverAnswers()) return;
  factsResult_ = HAL_OK;
  for (int i = 0; i < kInfoFactCount; ++i) {
    HalResult result = session.hal().info->GetInfo(kInfoFacts[i].number, facts_[i]);
    facts_[i][KVHAL_INFO_TEXT_SIZE - 1] = 0;
    // One refused fact makes the whole set unavailable, and a later HAL_OK does not clear it.
    if (result != HAL_OK) factsResult_ = result;
  }
}

const char* AdapterModel::factsNote() const {
  if (factsResult_ == HAL_OK) return "The driver does not say what its unnamed texts and numbers mean.";
  switch (state_) {
    case kFailSafe:
    case kFailSafeUnrecorded:
      return "The driver is not asked in fail-safe mode: no driver facts.";
    case kNoDevice:
      return "No device: no driver facts.";
    case kDriverAnswering:
      return "The driver stopped answering: some facts are missing.";
    default:
      return "The driver does not answer: no driver facts.";
  }
}

}  // namespace kvpanel

/*
 * Handles a viewport that may be smaller than the desktop: its size from the driver's list, and
 * its origin within the room left over. load() records the current size and origin, and the edits
 * change only the chosen ones. apply() and restore() both work from the difference between the
 * two, so restore() must run before another load() or edit, or that difference is gone.
 */
#include "screen_area_model.h"

#include "names.h"
#include "viewport_fit.h"

namespace kvpanel {

void ScreenAreaModel::load(Session& session) {
  mark_.loaded(session);
  state_ = session.driverState();
  desktop_ = Mode{};
  session.hal().modes->GetCurrentMode(&desktop_.width, &desktop_.height, &desktop_.bitsPerPixel);
  sizeCount_ = 0;
  sizesResult_ = session.hal().viewport->EnumResolutions(&sizeCount_, sizes_);
  if (sizeCount_ > KVHAL_MAX_RESOLUTIONS) sizeCount_ = KVHAL_MAX_RESOLUTIONS;
  // Keeps the count from before the filter, so note() can tell an empty list from one where
  // nothing fits.
  listedCount_ = sizeCount_;
  DWORD kept = 0;
  for (DWORD i = 0; i < sizeCount_; ++i)
    if (client::viewportFits(sizes_[i].Width, sizes_[i].Height, desktop_.width, desktop_.height)) sizes_[kept++] = sizes_[i];
  sizeCount_ = kept;
  viewport_ = ResolutionRecord{};
  session.hal().viewport->GetViewportSize(&viewport_.Width, &viewport_.Height);
  originX_ = originY_ = 0;
  originResult_ = session.hal().viewport->GetViewportOrigin(&originX_, &originY_);
  chosenSize_ = -1;
  for (DWORD i = 0; i < sizeCount_; ++i)
    if (sizes_[i].Width == viewport_.Width && sizes_[i].Height == viewport_.Height) chosenSize_ = static_cast<int>(i);
  chosenX_ = originX_;
  chosenY_ = originY_;
}

// A viewport size missing from the list leaves chosenSize_ at -1; the current size then stands in,
// and sizeChanged() stays false.
ResolutionRecord ScreenAreaModel::chosenRecord() const { return chosenSize_ >= 0 ? sizes_[chosenSize_] : viewport_; }

LONG ScreenAreaModel::maxOriginX() const {
  // Converts before subtracting, since a DWORD difference would wrap round when the viewport is
  // larger than the desktop. A desktop 1024 wide with a viewport of 800 leaves 224; a larger
  // viewport leaves 0.
  LONG room = static_cast<LONG>(desktop_.width) - static_cast<LONG>(chosenRecord().Width);
  return room > 0 ? room : 0;
}

LONG ScreenAreaModel::maxOriginY() const {
  LONG room = static_cast<LONG>(desktop_.height) - static_cast<LONG>(chosenRecord().Height);
  return room > 0 ? room : 0;
}

const char* ScreenAreaModel::note() const {
  switch (state_) {
    case kDriverAnswering:
      break;
    case kFailSafe:
    case kFailSafeUnrecorded:
      return "In fail-safe mode the driver is not asked: the screen area cannot be changed.";
    default:
      return "The driver does not answer: the screen area cannot be changed.";
  }
  // Comes before the general message below, which would wrongly say that the driver lists nothing.
  if (sizesResult_ == HAL_OK && listedCount_ > 0 && sizeCount_ == 0)
    return "None of the screen areas the driver lists fits on the desktop of this mode.";
  if (!canChooseSize()) return "The driver lists no screen areas for this mode.";
  if (!canPan()) return "The driver does not report the viewport origin: no panning.";
  return "";
}

void ScreenAreaModel::chooseSize(int index) {
  if (index < 0 || static_cast<DWORD>(index) >= sizeCount_) return;
  chosenSize_ = index;
  // A larger viewport has less room to move: on a 1024 wide desktop, an origin of 384 that suited
  // a width of 640 becomes 224 at a width of 800.
  chosenX_ = clampOrigin(chosenX_, maxOriginX());
  chosenY_ = clampOrigin(chosenY_, maxOriginY());
}

LONG ScreenAreaModel::clampOrigin(LONG value, LONG max) const {
  if (value < 0) return 0;
  return value > max ? max : value;
}

void ScreenAreaModel::pan(int stepsX, int stepsY) {
  if (!canPan()) return;
  chosenX_ = clampOrigin(chosenX_ + stepsX * kPanStep, maxOriginX());
  chosenY_ = clampOrigin(chosenY_ + stepsY * kPanStep, maxOriginY());
}

bool ScreenAreaModel::sizeChanged() const {
  ResolutionRecord chosen = chosenRecord();
  return chosen.Width != viewport_.Width || chosen.Height != viewport_.Height;
}

bool ScreenAreaModel::originChanged() const { return chosenX_ != originX_ || chosenY_ != originY_; }

Outcome ScreenAreaModel::apply(Session& session) {
  char what[64];
  TextWriter words(what, sizeof what);
  ResolutionRecord chosen = chosenRecord();
  HalResult result = HAL_OK;
  if (sizeChanged()) {
    words.add("the screen area ");
    writeSize(words, chosen.Width, chosen.Height);
    result = session.hal().viewport->SetViewportSize(chosen.Width, chosen.Height);
  }
  // The origin was clamped for the new size, so it is sent only once that size is accepted. `what`
  // grows along with the calls: "the screen area 800 by 600 at 10, 20", or "the origin 10, 20"
  // alone.
  if (result == HAL_OK && originChanged()) {
    if (words.length()) words.add(" at ");
    else words.add("the origin ");
    words.number(chosenX_).add(", ").number(chosenY_);
    result = session.hal().viewport->SetViewportOrigin(chosenX_, chosenY_);
  }
  session.noteChange();
  return changeOutcome(result, what);
}

Outcome ScreenAreaModel::restore(Session& session) {
  char what[64];
  TextWriter words(what, sizeof what);
  words.add("the screen area ");
  writeSize(words, viewport_.Width, viewport_.Height);
  HalResult result = HAL_OK;
  if (sizeChanged()) result = session.hal().viewport->SetViewportSize(viewport_.Width, viewport_.Height);
  // Puts the origin back after a change of size alone too, but only if load() was given one;
  // otherwise originX_ and originY_ are no position to return to.
  if (result == HAL_OK && (originChanged() || sizeChanged()) && originResult_ == HAL_OK) {
    words.add(" at ").number(originX_).add(", ").number(originY_);
    result = session.hal().viewport->SetViewportOrigin(originX_, originY_);
  }
  session.noteChange();
  return restoreOutcome(result, what);
}

}  // namespace kvpanel

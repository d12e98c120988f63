// The Screen area page: the viewport sizes the driver offers for the mode in
// effect that fit on its desktop, the viewport in effect, and its origin on the desktop, moved in
// steps (panning). Apply sets what changed, size first; restoring sets the
// size and origin of the load again.
#pragma once

#include "load_mark.h"
#include "outcome.h"
#include "session.h"
#include "settings_model.h"

namespace kvpanel {

// Pixels the origin moves per arrow press.
constexpr LONG kPanStep = 8;

class ScreenAreaModel {
 public:
  bool stale(const Session& session) const { return mark_.stale(session); }
  bool loadedFor(const Session& session) const { return mark_.sameDevice(session); }
  // GetCurrentMode, EnumResolutions, GetViewportSize and GetViewportOrigin.
  // Only the listed sizes that fit on the desktop are offered
  // (client::viewportFits, as kvctl's `viewport set` takes them).
  void load(Session& session);

  DWORD sizeCount() const { return sizeCount_; }
  const ResolutionRecord& size(DWORD index) const { return sizes_[index]; }
  int chosenSize() const { return chosenSize_; }
  // The size chosen (the viewport in effect until a size is chosen).
  ResolutionRecord chosenRecord() const;
  ResolutionRecord viewport() const { return viewport_; }
  Mode desktop() const { return desktop_; }
  LONG originX() const { return chosenX_; }
  LONG originY() const { return chosenY_; }
  // The largest origin that keeps the chosen viewport on the desktop.
  LONG maxOriginX() const;
  LONG maxOriginY() const;

  bool canChooseSize() const { return sizesResult_ == HAL_OK && sizeCount_ > 0; }
  bool canPan() const { return originResult_ == HAL_OK; }
  const char* note() const;

  void chooseSize(int index);
  // Moves the origin by steps (negative: left or up), kept on the desktop.
  void pan(int stepsX, int stepsY);
  bool sizeChanged() const;
  bool originChanged() const;
  bool changed() const { return sizeChanged() || originChanged(); }

  // SetViewportSize when the size changed, then SetViewportOrigin when the
  // origin changed; stops at the first refusal.
  Outcome apply(Session& session);
  Outcome restore(Session& session);

 private:
  LONG clampOrigin(LONG value, LONG max) const;

  LoadMark mark_;
  DriverState state_;
  Mode desktop_;
  HalResult sizesResult_;
  DWORD listedCount_;
  DWORD sizeCount_;
  ResolutionRecord sizes_[KVHAL_MAX_RESOLUTIONS];
  ResolutionRecord viewport_;
  HalResult originResult_;
  LONG originX_, originY_;
  int chosenSize_;
  LONG chosenX_, chosenY_;
};

}  // namespace kvpanel

// The Settings page: the resolution as a slider over the resolutions the
// system lists (smallest first), the colour depth as a list of every depth
// it lists, and the mode in effect. Apply sets the chosen mode, which is
// then the mode in effect; restoring sets the mode that was in effect before.
#pragma once

#include "load_mark.h"
#include "outcome.h"
#include "session.h"

namespace kvpanel {

struct Mode {
  DWORD width;
  DWORD height;
  DWORD bitsPerPixel;
};

constexpr int kMaxDepths = 8;

struct Resolution {
  DWORD width;
  DWORD height;
  DWORD depths[kMaxDepths];  // the depths listed for it, ascending
  int depthCount;
};

class SettingsModel {
 public:
  bool stale(const Session& session) const { return mark_.stale(session); }
  bool loadedFor(const Session& session) const { return mark_.sameDevice(session); }
  // EnumModes and GetCurrentMode.
  void load(Session& session);

  int resolutionCount() const { return resolutionCount_; }
  const Resolution& resolution(int index) const { return resolutions_[index]; }
  int depthCount() const { return depthCount_; }
  DWORD depth(int index) const { return depths_[index]; }
  Mode inEffect() const { return inEffect_; }
  Mode chosen() const;
  // The slider's position: the chosen resolution's index.
  int sliderPosition() const { return chosenResolution_; }
  // The chosen depth's index in the depth list.
  int depthIndex() const;
  // Whether the user can choose (the system listed at least one mode).
  bool canChoose() const { return resolutionCount_ > 0; }

  // The slider moved: keeps the chosen depth when the resolution offers it,
  // else takes the deepest it offers below it, else its shallowest.
  void moveSlider(int position);
  // A depth was chosen: keeps the resolution when it offers the depth, else
  // moves to the nearest smaller resolution that does, else the nearest larger.
  void chooseDepth(int index);
  bool changed() const;

  // SetMode with the chosen mode; when Windows took it, it is the mode in effect.
  Outcome apply(Session& session);
  // SetMode with the mode in effect before apply() (after it asked to confirm).
  Outcome restore(Session& session);
  // Why the mode cannot be chosen; "" when it can.
  const char* note() const;

 private:
  int findResolution(DWORD width, DWORD height) const;
  int addResolution(DWORD width, DWORD height);
  void addDepth(Resolution& resolution, DWORD depth);
  void addListedDepth(DWORD depth);

  LoadMark mark_;
  DisplayModeRecord listed_[KVHAL_MAX_MODES];
  Resolution resolutions_[KVHAL_MAX_RESOLUTIONS];
  int resolutionCount_;
  DWORD depths_[kMaxDepths];
  int depthCount_;
  Mode inEffect_;
  Mode previous_;
  int chosenResolution_;
  DWORD chosenDepth_;
};

bool resolutionOffers(const Resolution& resolution, DWORD depth);

}  // namespace kvpanel

/*
 * Turns the system's flat list of modes into two sorted tables, the resolutions with their depths
 * and the depths overall, and keeps a chosen pair of resolution index and depth over them. load
 * fills the tables and starts the choice at the mode in effect; moveSlider and chooseDepth each
 * adjust the other half of the pair when the two do not go together. apply sends the pair to
 * SetMode and remembers the mode it replaced, which restore sends back.
 */
#include "settings_model.h"

#include "names.h"

namespace kvpanel {

namespace {

bool smallerResolution(DWORD width, DWORD height, const Resolution& than) {
  return width < than.width || (width == than.width && height < than.height);
}

void describe(char* out, int size, const Mode& mode) {
  TextWriter words(out, size);
  writeMode(words, mode.width, mode.height, mode.bitsPerPixel);
}

}  // namespace

bool resolutionOffers(const Resolution& resolution, DWORD depth) {
  for (int i = 0; i < resolution.depthCount; ++i)
    if (resolution.depths[i] == depth) return true;
  return false;
}

int SettingsModel::findResolution(DWORD width, DWORD height) const {
  for (int i = 0; i < resolutionCount_; ++i)
    if (resolutions_[i].width == width && resolutions_[i].height == height) return i;
  return -1;
}

// Inserted in order, smallest width first, then smallest height.
int SettingsModel::addResolution(DWORD width, DWORD height) {
  int found = findResolution(width, height);
  // Gives the index of a resolution already held, or -1 when a new one meets a full table.
  if (found >= 0 || resolutionCount_ == KVHAL_MAX_RESOLUTIONS) return found;
  int at = resolutionCount_;
  // Larger entries move up one place to open the gap. Adding 800x600 to 640x480 and 1024x768 moves
  // the last to index 2 and returns 1, so an index taken before an insertion may afterwards name
  // another resolution.
  while (at > 0 && smallerResolution(width, height, resolutions_[at - 1])) {
    resolutions_[at] = resolutions_[at - 1];
    --at;
  }
  resolutions_[at] = Resolution{};
  resolutions_[at].width = width;
  resolutions_[at].height = height;
  ++resolutionCount_;
  return at;
}

void SettingsModel::addDepth(Resolution& resolution, DWORD depth) {
  // A depth already held, or one more than the array has room for, is dropped without notice.
  if (resolutionOffers(resolution, depth) || resolution.depthCount == kMaxDepths) return;
  int at = resolution.depthCount++;
  while (at > 0 && depth < resolution.depths[at - 1]) {
    resolution.depths[at] = resolution.depths[at - 1];
    --at;
  }
  resolution.depths[at] = depth;
}

void SettingsModel::addListedDepth(DWORD depth) {
  for (int i = 0; i < depthCount_; ++i)
    if (depths_[i] == depth) return;
  if (depthCount_ == kMaxDepths) return;
  int at = depthCount_++;
  while (at > 0 && depth < depths_[at - 1]) {
    depths_[at] = depths_[at - 1];
    --at;
  }
  depths_[at] = depth;
}

// The system lists each mode once per refresh rate; the slider shows each
// resolution once. The mode in effect is shown even when it is not listed.
void SettingsModel::load(Session& session) {
  mark_.loaded(session);
  resolutionCount_ = 0;
  depthCount_ = 0;
  inEffect_ = previous_ = Mode{};
  LONG count = 0;
  session.hal().modes->EnumModes(&count, listed_);
  // listed_ has room for KVHAL_MAX_MODES records, so the loop below must not follow a larger
  // count.
  if (count > KVHAL_MAX_MODES) count = KVHAL_MAX_MODES;
  session.hal().modes->GetCurrentMode(&inEffect_.width, &inEffect_.height, &inEffect_.bitsPerPixel);
  for (LONG i = 0; i < count; ++i) {
    const DisplayModeRecord& mode = listed_[i];
    if (mode.Width == 0 || mode.Height == 0 || mode.BitsPerPixel == 0) continue;
    int at = addResolution(mode.Width, mode.Height);
    // With the table full only new resolutions are skipped; later records can still add depths to
    // those already held.
    if (at < 0) continue;
    addDepth(resolutions_[at], mode.BitsPerPixel);
    addListedDepth(mode.BitsPerPixel);
  }
  chosenResolution_ = -1;
  chosenDepth_ = inEffect_.bitsPerPixel;
  if (inEffect_.width && inEffect_.height && inEffect_.bitsPerPixel) {
    // Looked up after all listed modes are in, because an earlier index could have been shifted by
    // an insertion.
    chosenResolution_ = addResolution(inEffect_.width, inEffect_.height);
    if (chosenResolution_ >= 0) addDepth(resolutions_[chosenResolution_], inEffect_.bitsPerPixel);
    addListedDepth(inEffect_.bitsPerPixel);
  }
  // Covers a current mode that could not be read or found no room. depths[0] exists, since load
  // gives each resolution a depth as soon as it adds it.
  if (chosenResolution_ < 0 && resolutionCount_ > 0) {
    chosenResolution_ = 0;
    chosenDepth_ = resolutions_[0].depths[0];
  }
}

Mode SettingsModel::chosen() const {
  // With nothing to choose from, the choice equals the mode in effect, so changed() is false.
  if (chosenResolution_ < 0) return inEffect_;
  return Mode{resolutions_[chosenResolution_].width, resolutions_[chosenResolution_].height, chosenDepth_};
}

int SettingsModel::depthIndex() const {
  for (int i = 0; i < depthCount_; ++i)
    if (depths_[i] == chosenDepth_) return i;
  return -1;
}

void SettingsModel::moveSlider(int position) {
  if (position < 0 || position >= resolutionCount_) return;
  chosenResolution_ = position;
  const Resolution& resolution = resolutions_[position];
  if (resolutionOffers(resolution, chosenDepth_)) return;
  // Depths ascend, so the last one below the wanted depth is the deepest. Wanting 24 from 8, 16
  // and 32 ends at 16; wanting 8 from 16 and 32 finds none below and keeps the first, 16.
  DWORD depth = resolution.depths[0];
  for (int i = 0; i < resolution.depthCount; ++i)
    if (resolution.depths[i] < chosenDepth_) depth = resolution.depths[i];
  chosenDepth_ = depth;
}

void SettingsModel::chooseDepth(int index) {
  if (index < 0 || index >= depthCount_) return;
  chosenDepth_ = depths_[index];
  if (chosenResolution_ >= 0 && resolutionOffers(resolutions_[chosenResolution_], chosenDepth_)) return;
  int start = chosenResolution_ < 0 ? 0 : chosenResolution_;
  // The table is sorted by width and then height, so walking down from the current index meets the
  // nearest smaller resolution first; the larger ones are tried only after that.
  for (int i = start; i >= 0; --i)
    if (resolutionOffers(resolutions_[i], chosenDepth_)) {
      chosenResolution_ = i;
      return;
    }
  for (int i = start + 1; i < resolutionCount_; ++i)
    if (resolutionOffers(resolutions_[i], chosenDepth_)) {
      chosenResolution_ = i;
      return;
    }
}

bool SettingsModel::changed() const {
  Mode mode = chosen();
  return mode.width != inEffect_.width || mode.height != inEffect_.height ||
         mode.bitsPerPixel != inEffect_.bitsPerPixel;
}

Outcome SettingsModel::apply(Session& session) {
  Mode mode = chosen();
  HalResult result = session.hal().modes->SetMode(mode.width, mode.height, mode.bitsPerPixel);
  session.noteChange();
  char what[96];
  describe(what, sizeof what, mode);
  if (result == HAL_OK) {
    // Saved only when SetMode succeeded, and before inEffect_ is overwritten; a refused mode
    // leaves both as they were, so changed() still reports the choice.
    previous_ = inEffect_;
    inEffect_ = mode;
  }
  return changeOutcome(result, what);
}

Outcome SettingsModel::restore(Session& session) {
  // Needs a successful apply since the last load, because load clears previous_. The slider and
  // depth choice are not moved back, so changed() compares them with the restored mode.
  HalResult result = session.hal().modes->SetMode(previous_.width, previous_.height, previous_.bitsPerPixel);
  session.noteChange();
  char what[96];
  describe(what, sizeof what, previous_);
  if (result == HAL_OK) inEffect_ = previous_;
  return restoreOutcome(result, what);
}

const char* SettingsModel::note() const {
  if (canChoose()) return "";
  return "Windows lists no display modes for this device, so the resolution and colours cannot be changed.";
}

}  // namespace kvpanel

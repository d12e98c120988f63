// resolutions, viewport, viewport set: the driver's viewport for the mode in effect.
#include <memory>

#include "arguments.h"
#include "commands/common.h"
#include "viewport_fit.h"

namespace kvctl {

using nlohmann::json;

namespace {

struct ViewportArguments {
  std::string size;
  std::vector<std::string> origin;
  bool force = false;
  int confirm = 0;
};

// Both numbers must match exactly; an empty list matches nothing.
bool listedSize(const std::vector<ResolutionRecord>& resolutions, DWORD width, DWORD height) {
  for (const ResolutionRecord& r : resolutions) {
    if (r.Width == width && r.Height == height) return true;
  }
  return false;
}

// A size the driver does not list is refused, and so is a listed size larger
// than the desktop (the panel offers the same sizes). A driver without a viewport
// lists none, and the library then changes the display mode instead: the
// size must be a mode the system lists at the depth in effect.
void checkViewportSize(Session& s, DWORD width, DWORD height, const Mode& mode) {
  std::vector<ResolutionRecord> resolutions;
  // Any answer but HAL_OK counts as "no viewport" and falls through to the mode check below.
  // HAL_OK with an empty list does not: every size is then refused as unlisted.
  if (s.hal().enumResolutions(resolutions) == HAL_OK) {
    // Only a listed size gets the message about the desktop. One that is both unlisted and too
    // large falls to the refusal below, which points to the list.
    if (listedSize(resolutions, width, height) && !client::viewportFits(width, height, mode.width, mode.height))
      throw CommandError(kExitRefused, sizeText(width, height) + " is larger than the desktop of " + s.device() +
                                           " in its mode " + modeText(mode) +
                                           "; nothing was changed (add --force to try it)");
    if (listedSize(resolutions, width, height)) return;
    throw CommandError(kExitRefused, sizeText(width, height) + " is not a resolution that the driver lists for " +
                                         s.device() + " in its mode " + modeText(mode) +
                                         "; nothing was changed (see 'kvctl resolutions', or add --force to try it)");
  }
  // The depth is taken from the mode in effect: with 800x600 at 16 bits running, a request for
  // 640x480 looks for 640x480 at 16 bits.
  Mode wanted{width, height, mode.bitsPerPixel};
  std::vector<Mode> modes;
  s.hal().enumModes(modes);
  if (listed(modes, wanted)) return;
  throw CommandError(kExitRefused, "the display driver of " + s.device() +
                                       " has no viewport, so the size would change the display mode, and " +
                                       modeText(wanted) + " is not a mode that the system lists; nothing was "
                                       "changed (see 'kvctl modes', or add --force to try it)");
}

void resolutionsCommand(Session& s) {
  std::vector<ResolutionRecord> resolutions;
  HalResult r = s.hal().enumResolutions(resolutions);
  s.check(r, "list the viewport resolutions");
  json list = json::array();
  Table table({"RESOLUTION", "WIDTH", "HEIGHT"});
  for (const ResolutionRecord& res : resolutions) {
    list.push_back({{"width", res.Width}, {"height", res.Height}});
    table.add({sizeText(res.Width, res.Height), std::to_string(res.Width), std::to_string(res.Height)});
  }
  // An empty list stays an empty array in the JSON, while the text gets a sentence instead of a
  // table with headings alone.
  s.emit({{"device", s.device()}, {"resolutions", list}},
         resolutions.empty() ? "The driver lists no resolutions for the mode in effect.\n" : table.text());
}

void viewportCommand(Session& s) {
  DWORD width = 0, height = 0;
  // This call gives no result to check, so the zeros set above are what shows if it leaves them
  // alone.
  s.hal().getViewportSize(width, height);
  LONG first = 0, second = 0;
  HalResult origin = s.hal().getViewportOrigin(first, second);
  json j = {{"device", s.device()}, {"size", {{"width", width}, {"height", height}}}};
  j["origin"] = origin == HAL_OK ? json({{"first", first}, {"second", second}}) : json(nullptr);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Size", sizeText(width, height));
  facts.add("Origin", origin == HAL_OK ? std::to_string(first) + ", " + std::to_string(second) : "not answered");
  s.emit(j, facts.text());
  // Checked only after the output, so that the size is still shown when the origin was not
  // answered; the JSON then has a null origin.
  s.check(origin, "read the viewport origin");
}

// The size first (a driver without a viewport changes the mode instead),
// then the origin; --confirm puts back what was there before.
void viewportSetCommand(Session& s, const ViewportArguments& a) {
  ViewportChange change = viewportArguments(a.size, a.origin);
  Mode before = currentMode(s);
  // This runs before the first changing call, which is what makes "nothing was changed" in its
  // messages true. An origin alone needs no such check.
  if (change.setSize && !a.force) checkViewportSize(s, change.width, change.height, before);
  DWORD oldWidth = 0, oldHeight = 0;
  LONG oldFirst = 0, oldSecond = 0;
  // The old values must be read before apply runs, because restore has no other source for them.
  if (change.setSize) s.hal().getViewportSize(oldWidth, oldHeight);
  // False when no origin was asked for or the old one could not be read. Restore then leaves the
  // origin alone instead of writing the zeros above as if they had been the old setting.
  bool originKnown = change.setOrigin && s.hal().getViewportOrigin(oldFirst, oldSecond) == HAL_OK;
  json j = {{"device", s.device()}};
  std::string plain, what;
  if (change.setSize) what = "the viewport size " + sizeText(change.width, change.height);
  if (change.setOrigin) {
    what += std::string(what.empty() ? "" : " and ") + "the viewport origin " + std::to_string(change.first) + ", " +
            std::to_string(change.second);
  }
  bool modeChanged = false;
  // Works on the locals of this function by reference: it fills j and plain for the final emit,
  // and sets modeChanged, which restore reads to choose how to go back.
  auto apply = [&] {
    if (change.setSize) {
      HalResult r = s.hal().setViewportSize(change.width, change.height);
      j["sizeResult"] = halResultName(r);
      s.check(r, "set the viewport size to " + sizeText(change.width, change.height));
      // What the system reports now, which may not be what was asked for.
      DWORD width = 0, height = 0;
      s.hal().getViewportSize(width, height);
      // A width of 0 counts as no size reported: the text then repeats the requested size and
      // sizeInEffect is null. Asked for 800x600 and told 640x480, the text names 640x480 and says
      // that it is not what was asked for.
      bool asAsked = !width || (width == change.width && height == change.height);
      j["sizeInEffect"] = width ? json({{"width", width}, {"height", height}}) : json(nullptr);
      plain += "Viewport size of " + s.device() + " is now " +
               (asAsked ? sizeText(change.width, change.height)
                        : sizeText(width, height) + ", not the " + sizeText(change.width, change.height) + " asked for") +
               ".\n";
      Mode after = currentMode(s);
      // Comparing the modes before and after is how a change of display mode is noticed;
      // setViewportSize's result does not tell the two cases apart here.
      modeChanged = !(after == before);
      j["mode"] = modeJson(after);
      j["modeChanged"] = modeChanged;
      if (modeChanged) {
        plain += "The display driver has no viewport, so the library changed the display mode instead: now " +
                 modeText(after) + " (was " + modeText(before) + ").\n";
      }
    }
    if (change.setOrigin) {
      HalResult r = s.hal().setViewportOrigin(change.first, change.second);
      j["originResult"] = halResultName(r);
      s.check(r, "set the viewport origin");
      plain += "Viewport origin of " + s.device() + " is now " + std::to_string(change.first) + ", " +
               std::to_string(change.second) + ".\n";
    }
  };
  // Goes back in the reverse order of apply, origin first and then size. A failure with the origin
  // does not stop the size from being put back.
  auto restore = [&] {
    HalResult r = HAL_OK;
    if (originKnown) r = s.hal().setViewportOrigin(oldFirst, oldSecond);
    if (change.setSize) {
      // After a mode change the whole earlier mode is set again, depth included; the old viewport
      // size is used only when the mode stayed the same.
      HalResult back = modeChanged ? s.hal().setMode(before) : s.hal().setViewportSize(oldWidth, oldHeight);
      // The first failure is the one returned: if the origin fails and the size succeeds, the
      // caller still gets the origin's result.
      if (r == HAL_OK) r = back;
    }
    return r;
  };
  confirmedChange(s, a.confirm, what, j, apply, restore);
  s.emit(j, plain);
}

}  // namespace

// The show command finds "resolutions" and "viewport" by these names, directly under the program's
// root, so a rename here must be made in its kParts as well. "viewport set" lies one level deeper
// and is not found by that search.
void addViewportCommands(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "resolutions", "List the resolutions of the driver's viewport for the mode in effect",
                   commands, Effect::Reads, resolutionsCommand);

  auto* viewport = addDeviceCommand(app, "viewport", "Show the viewport size and origin (or: viewport set)",
                                    commands, Effect::Reads, viewportCommand);
  // Shared ownership keeps the arguments alive after this function returns: the option bindings
  // write into the object during parsing, and both callbacks of "set" read it later.
  auto a = std::make_shared<ViewportArguments>();
  // The last callback parses the arguments without a session and drops the result;
  // viewportSetCommand parses them again for the values.
  auto* set = addDeviceCommand(
      *viewport, "set", "Set the viewport size and/or origin", commands, Effect::Changes,
      [a](Session& s) { viewportSetCommand(s, *a); }, [a] { viewportArguments(a->size, a->origin); });
  set->add_option("SIZE", a->size, "WIDTHxHEIGHT");
  // Exactly two values are taken, so that a SIZE written after them is not swallowed: in "--origin
  // 10 20 800x600" the last word is still SIZE.
  set->add_option("--origin", a->origin, "FIRST SECOND")->expected(2)->allow_extra_args(false);
  set->add_flag("--force", a->force, "Try a size that 'kvctl resolutions' does not list");
  addConfirmOption(*set, a->confirm);
}

}  // namespace kvctl

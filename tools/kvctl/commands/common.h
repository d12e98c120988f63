// What the display command groups share: the JSON and text forms of modes and
// rates, small questions to the library, and the --confirm round.
#pragma once

#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "confirm.h"
#include "hal.h"
#include "output.h"

namespace kvctl {

// A text field of a library record, which its text may fill unterminated.
template <size_t Size>
std::string fieldText(const CHAR (&field)[Size]) {
  return std::string(field, strnlen(field, Size));
}

nlohmann::json modeJson(const Mode& mode);
std::string modeText(const Mode& mode);
// "65536 colours", ...
std::string depthText(DWORD bits);
// A rate as JSON: the number, "default" (0) or "optimal" (-1).
nlohmann::json rateJson(long rate);

Mode currentMode(Session& s);
// The refresh rate as the user chose it, from GetRefreshRate's stored choice
// (a kind-1 driver reports the rate in effect in its place).
long choiceAsMade(Session& s, LONG stored);
// Where the open device keeps the stored choice that GetRefreshRate reports
// for `mode`: a kind-2 driver keeps it per depth and viewport size, which
// may differ from the mode's size; nullopt for other kinds.
std::optional<Mode> choiceKeptFor(Session& s, const Mode& mode);
// The stored rate text the library read, when its number does not fit a
// signed 32-bit rate ("99999999999999999999"): the library's conversion
// wraps it, so the number it reports is not what is stored.
std::optional<std::string> storedRateOutOfRange(Session& s, const Mode& mode);
// " (kept for 1024x768x16, the viewport size)" when that differs from `mode`'s size.
std::string choiceKeptText(Session& s, const Mode& mode);
bool listed(const std::vector<Mode>& modes, const Mode& mode);
// The rates offered for the mode in effect besides default and optimal, by
// the clients' one policy (client::offeredRates): the list's rates above 0,
// once, ascending, and `storedChoice` when the list lacks it (0: unknown).
std::vector<long> offeredRates(const std::vector<LONG>& list, LONG storedChoice);
std::string joined(const std::vector<long>& values, const std::string& separator);

// Writes a whole text file; throws CommandError (kExitFile) when it cannot.
// `afterChange` names the change already made and kept, for the message.
void writeTextFile(const std::string& path, const std::string& text, const std::string& afterChange = "");
// Throws the same error as writeTextFile would when `path` cannot be
// written, before a change that ends by writing it.
void checkWritable(const std::string& path);

// After a change: asks whether to keep it when --confirm was given, and
// restores the previous setting unless kept, on the machine as it is after
// the question, with what other commands changed while it waited.
template <typename Restore>
void keepOrRestore(Session& s, int confirmSeconds, const std::string& what, nlohmann::json& result, Restore restore) {
  result["kept"] = true;
  if (confirmSeconds <= 0 || s.dryRun()) return;
  if (s.askToKeep("The display now uses " + what + ".", confirmSeconds) == KeepAnswer::Keep) return;
  HalResult undone = restore();
  result["kept"] = false;
  result["restoreResult"] = halResultName(undone);
  s.emit(result, "");
  if (undone != HAL_OK) s.fail(undone, "restore the previous setting");
  throw CommandError(kExitRestored, "the change to " + what + " was not confirmed; the previous setting is back");
}

// Runs the change, then keepOrRestore.
template <typename Apply, typename Restore>
void confirmedChange(Session& s, int confirmSeconds, const std::string& what, nlohmann::json& result, Apply apply,
                     Restore restore) {
  apply();
  keepOrRestore(s, confirmSeconds, what, result, restore);
}

}  // namespace kvctl

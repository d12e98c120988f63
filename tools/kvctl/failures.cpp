/*
 * Holds the user's side of failing: the help table of exit statuses, and the translation of a
 * failed library result into a message with advice and a status. The translation looks at the
 * result first and then, for some results, at what was known about the device beforehand, so one
 * result can lead to different advice.
 */
#include "failures.h"

namespace kvctl {

// The numbers are typed by hand and must be kept in step with ExitStatus. Those from 11 to 19 are
// 10 plus a HalResult, so HAL_FAIL, which is 4, appears as 14.
const char* exitStatusHelp() {
  return "Exit status:\n"
         "   0  done\n"
         "   1  the library gave an unexpected answer\n"
         "   2  usage error\n"
         "   3  the display-control object could not be created (KVHal.dll not registered?)\n"
         "   4  no such device (see 'kvctl devices')\n"
         "   5  refused: the mode or rate is not listed, or the profile does not fit the device (add --force to "
         "try it)\n"
         "   6  the change was not confirmed and the previous setting is back\n"
         "   7  a file could not be read or written\n"
         "   8  the machine folder could not be made, loaded or saved, or its files are damaged\n"
         "   9  the command needs the emulated machine\n"
         "  11  the system could not change the display mode\n"
         "  14  the display driver did not answer (or does not speak the KVHAL escapes)\n"
         "  15  the system refused the mode change request (bad flags)\n"
         "  16  the change takes effect after Windows restarts\n"
         "  19  Windows runs in fail-safe boot\n"
         "  20  standard output could not be written (a full disk, a file that takes no more); a change is kept all "
         "the same, and the message says so\n"
         "  21  profile diff: applying the profile would change something (the output lists what)\n"
         "  22  the machine folder is busy: another program (kvctl or the panel) held it for all of --wait\n";
}

// The action is placed after "cannot", "could not", "did not" and "to", so it must start with a
// plain verb: "set the refresh rate to 75 Hz" gives "kvctl cannot set the refresh rate to 75 Hz".
CommandError halFailure(const FailureContext& context, HalResult result, const std::string& action) {
  const std::string& device = context.device;
  switch (result) {
    // One result with three explanations, tested from the widest cause to the narrowest. Fail-safe
    // boot comes first, so it gives status 19 even when opening the device failed too; the other
    // two share status 14 and differ in their advice.
    case HAL_FAIL:
      if (context.failSafe) {
        return CommandError(kExitSafeMode, "Windows is running in fail-safe boot, so the display driver is not asked "
                                           "and kvctl cannot " + action + "; restart Windows normally and try again");
      }
      if (context.openResult != HAL_OK) {
        return CommandError(kExitDriver, "the display driver of " + device +
                                             " does not answer the KVHAL escapes (8889 or 8888), so kvctl cannot " +
                                             action + "; install the Kelvara display driver or choose another "
                                             "device with --device (see 'kvctl devices')");
      }
      return CommandError(kExitDriver, "the display driver of " + device + " did not " + action +
                                           "; it may not support this (see 'kvctl info'), or try again");
    case HAL_MODE_FAILED:
      return CommandError(kExitModeFailed, "the system could not " + action + " on " + device +
                                               "; choose a mode that 'kvctl modes' lists and a rate that "
                                               "'kvctl refresh' offers");
    case HAL_BAD_FLAGS:
      return CommandError(kExitBadFlags, "the system refused the request to " + action +
                                             " (bad flags); this is a fault of the display driver or the system, "
                                             "report it to the driver's maker");
    case HAL_RESTART:
      // The status is the same as below. Only the advice changes, since here the restart has to be
      // a normal one.
      if (context.failSafe) {
        return CommandError(kExitRestart, "Windows is running in fail-safe boot, so kvctl could " + action +
                                              " only in the stored settings; restart Windows normally to use them");
      }
      return CommandError(kExitRestart, "the system needs a restart to " + action +
                                            "; the setting is stored, restart Windows to use it");
    case HAL_SAFE_MODE:
      return CommandError(kExitSafeMode, "Windows is running in fail-safe boot; kvctl cannot " + action +
                                             " until Windows restarts normally");
    // Also catches HAL_OK, which callers must not pass, and any value outside the cases above; the
    // number goes into the message because there is no better name for it.
    default:
      return CommandError(kExitInternal, "the library gave the unexpected answer " +
                                             std::to_string(static_cast<long>(result)) + " when asked to " + action +
                                             "; report this");
  }
}

}  // namespace kvctl

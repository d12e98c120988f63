// gamma, gamma set, gamma reset: the driver's gamma ramp, as a table, JSON or an SVG plot.
#include <memory>

#include "arguments.h"
#include "commands/common.h"
#include "gamma_file.h"

namespace kvctl {

using nlohmann::json;

namespace {

// One instance serves gamma, gamma set and gamma reset. The show and reset commands use only plot
// and csv; source and confirm belong to set.
struct GammaArguments {
  std::string plot;
  std::string csv;
  std::string source;
  int confirm = 0;
};

// --plot and --csv: the ramp drawn and written. After set or reset, the
// ramp as the driver has it then.
// `afterChange` names the change they follow, which stays made when they cannot be written.
void writeRampFiles(Session& s, const GammaArguments& a, const GammaRamp& ramp, json& j, std::string& plain,
                    const std::string& afterChange = "") {
  // A path is written only when it was given and the session says it writes files; otherwise
  // neither the JSON key nor the plain line appears. The plot goes first, so if it fails the CSV
  // is not attempted.
  if (!a.plot.empty() && s.writesFile(a.plot)) {
    writeTextFile(a.plot, rampSvg(ramp, "Gamma ramp of " + s.device()), afterChange);
    j["plot"] = a.plot;
    plain += "Plot written to " + a.plot + ".\n";
  }
  if (!a.csv.empty() && s.writesFile(a.csv)) {
    writeTextFile(a.csv, rampToCsv(ramp), afterChange);
    j["csv"] = a.csv;
    plain += "Ramp written to " + a.csv + ".\n";
  }
}

// Before set or reset: a file that cannot be written stops the command
// before anything changes.
void checkRampFiles(Session& s, const GammaArguments& a) {
  if (s.dryRun()) return;
  if (!a.plot.empty()) checkWritable(a.plot);
  if (!a.csv.empty()) checkWritable(a.csv);
}

// Reads the ramp back instead of reusing the requested one, so the files show what the driver
// reports after the change. Without --plot or --csv it returns early, and the driver is not asked
// again.
void writeRampFilesAfterChange(Session& s, const GammaArguments& a, json& j, std::string& plain,
                               const std::string& change) {
  if (a.plot.empty() && a.csv.empty()) return;
  GammaRamp ramp;
  s.check(s.hal().getGammaRamp(ramp), "read the gamma ramp back");
  writeRampFiles(s, a, ramp, j, plain, change);
}

void gammaCommand(Session& s, const GammaArguments& a) {
  // Support and the ramp are asked separately and neither result stops the command yet: a ramp
  // that can be read is shown even when support is denied.
  HalResult supported = s.hal().isGammaSupported();
  GammaRamp ramp;
  HalResult got = s.hal().getGammaRamp(ramp);
  // Unknown is not "no": in fail-safe boot the driver is not asked, and a
  // driver that does not answer the escapes has not said.
  bool notAsked = s.failSafe(), noAnswer = !notAsked && s.context().openResult != HAL_OK;
  json j = {{"device", s.device()}};
  j["supported"] = notAsked || noAnswer ? json(nullptr) : json(supported == HAL_OK);
  j["ramp"] = got == HAL_OK ? rampToJson(ramp) : json(nullptr);
  std::string support = notAsked   ? "unknown (fail-safe boot: the driver is not asked)"
                        : noAnswer ? "unknown (the driver does not answer the KVHAL escapes)"
                        : supported == HAL_OK ? "supported"
                                              : "not supported by the driver";
  std::string plain = std::string("Gamma ramp of ") + s.device() + ": " + support + "\n";
  if (got == HAL_OK) {
    Table table({"LEVEL", "RED", "GREEN", "BLUE"});
    // Gives levels 0, 16, up to 240; the row for 255 is added by hand because steps of 16 skip it,
    // and the end of the curve should be visible.
    for (int level = 0; level < KVHAL_GAMMA_ENTRIES; level += 16) {
      table.add({std::to_string(level), std::to_string(ramp.red[level]), std::to_string(ramp.green[level]),
                 std::to_string(ramp.blue[level])});
    }
    table.add({"255", std::to_string(ramp.red[255]), std::to_string(ramp.green[255]), std::to_string(ramp.blue[255])});
    plain += table.text() + "(every 16th level; --json gives all 256)\n";
  }
  if (got == HAL_OK) writeRampFiles(s, a, ramp, j, plain);
  // Output comes before the results are checked, so a failing command still prints what it
  // learned. The failed ramp read is reported ahead of the missing support.
  s.emit(j, plain);
  s.check(got, "read the gamma ramp");
  if (supported != HAL_OK) s.fail(supported, "report gamma support");
}

void gammaSetCommand(Session& s, const GammaArguments& a) {
  json j = {{"device", s.device()}};
  // The source is parsed here again because the command's check throws its result away; a file
  // named as SOURCE is therefore read a second time.
  GammaSource source = gammaArgument(a.source);
  checkRampFiles(s, a);
  if (source.fromValues) {
    j["gamma"] = {source.values[0], source.values[1], source.values[2]};
  } else {
    j["file"] = source.file;
  }
  GammaRamp previous;
  // The old ramp is read only when --confirm may need it. If that read fails, the restore step
  // below falls back to resetting the ramp.
  bool previousKnown = a.confirm > 0 && s.hal().getGammaRamp(previous) == HAL_OK;
  // When the user does not keep the ramp, this throws after restoring. The code below therefore
  // runs only for a ramp that stays, which is what its "is kept" message relies on.
  confirmedChange(
      s, a.confirm, "the new gamma ramp", j,
      [&] {
        HalResult r = s.hal().setGammaRamp(source.ramp);
        j["result"] = halResultName(r);
        s.check(r, "set the gamma ramp");
      },
      [&] { return previousKnown ? s.hal().setGammaRamp(previous) : s.hal().resetGammaRamp(); });
  std::string plain = "Gamma ramp of " + s.device() + " set.\n";
  writeRampFilesAfterChange(s, a, j, plain, "the gamma ramp was set and is kept");
  s.emit(j, plain);
}

void gammaResetCommand(Session& s, const GammaArguments& a) {
  // Must stay ahead of the reset: there is no --confirm here and no copy of the old ramp, so a bad
  // file path has to stop the command first.
  checkRampFiles(s, a);
  HalResult r = s.hal().resetGammaRamp();
  json j = {{"device", s.device()}, {"result", halResultName(r)}};
  s.check(r, "reset the gamma ramp");
  std::string plain = "Gamma ramp of " + s.device() + " reset to the identity.\n";
  writeRampFilesAfterChange(s, a, j, plain, "the gamma ramp was reset and is kept");
  s.emit(j, plain);
}

}  // namespace

void addGammaCommands(CLI::App& app, CommandList& commands) {
  // The options write into this object when the arguments are parsed, after this function has
  // returned. The lambdas hold the shared pointer by value, which keeps it alive as long as the
  // command list.
  auto a = std::make_shared<GammaArguments>();
  auto* gamma = addDeviceCommand(app, "gamma", "Show gamma support and the ramp (or: gamma set, gamma reset)",
                                 commands, Effect::Reads, [a](Session& s) { gammaCommand(s, *a); });
  // Declared on gamma itself, yet set and reset see the paths too, because they read the same
  // shared arguments.
  gamma->add_option("--plot", a->plot, "Also draw the three curves as SVG into FILE, as named (after the change with set or reset)")
      ->type_name("FILE");
  gamma->add_option("--csv", a->csv, "Also write the ramp to FILE as CSV, which 'gamma set FILE' reads back")
      ->type_name("FILE");
  auto* set = addDeviceCommand(*gamma, "set", "Set the ramp from a gamma value (G or R,G,B) or a CSV/JSON file",
                               commands, Effect::Changes, [a](Session& s) { gammaSetCommand(s, *a); },
                               [a] { gammaArgument(a->source); });
  set->add_option("SOURCE", a->source, "e.g. 1.2, 1.0,1.1,0.9, ramp.csv or ramp.json")->required();
  addConfirmOption(*set, a->confirm);
  addDeviceCommand(*gamma, "reset", "Reset the ramp to the identity", commands, Effect::Changes,
                   [a](Session& s) { gammaResetCommand(s, *a); });
}

}  // namespace kvctl

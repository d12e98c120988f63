// The commands of the emulated machine: machine new, registry, trace.
#include <stdio.h>

#include <memory>
#include <sstream>

#include "command_trace.h"
#include "commands.h"
#include "host_backend.h"
#include "json_text.h"
#include "machine_folder.h"
#include "output.h"
#include "usage.h"
#include "emu/regedit4.h"

namespace kvctl {

using nlohmann::json;

namespace {

// The keys the library reads and writes: the display drivers' class nodes,
// the product key and the system's display settings.
const char* const kLibraryKeys[] = {
    "System\\CurrentControlSet\\Services\\Class\\Display",
    "Software\\Orvanti\\Kelvara 2.0\\KVHal",
    "Config\\0001\\Display\\Settings",
};

// Walks depth first and appends to the caller's `keys`, so a key comes before its subkeys. The
// result is that same array; the callers here use only what was appended.
json registryJson(const emu::Registry& registry, HKEY root, const std::string& path, json& keys) {
  json values = json::array();
  for (const std::string& name : registry.valueNames(root, path)) {
    emu::RegistryValue value = *registry.value(root, path, name);
    json v = {{"name", name}, {"type", value.type}, {"size", value.data.size()}};
    if (value.type == REG_SZ) v["text"] = value.text();
    // `data` below holds the bytes of every type; `text` and `dword` are added only where they
    // apply. A REG_DWORD that is not four bytes long therefore shows its type, size and bytes but
    // no `dword`.
    if (value.type == REG_DWORD && value.data.size() == 4) v["dword"] = value.dword();
    std::string hex;
    char byte[4];
    for (uint8_t b : value.data) {
      // Two digits for each byte, with the leading zero kept: the bytes 01 and 0a give "010a", so
      // the length of `data` is twice `size`.
      snprintf(byte, sizeof byte, "%02x", b);
      hex += byte;
    }
    v["data"] = hex;
    values.push_back(v);
  }
  keys.push_back({{"key", std::string(emu::registryRootName(root)) + (path.empty() ? "" : "\\" + path)},
                  {"values", values}});
  for (const std::string& sub : registry.subkeys(root, path)) {
    // Directly below a root the name stands alone, since joining it to an empty path would put a
    // backslash in front.
    registryJson(registry, root, path.empty() ? sub : path + "\\" + sub, keys);
  }
  return keys;
}

// Opening the backend locks the folder and installs its machine as the current one, which is why
// the registry is read from emu::machine(). `finish` is not called, so neither the machine's files
// nor the trace of the previous command is rewritten; the lock ends with `backend`.
void registryCommand(const GlobalOptions& options, bool all) {
  std::string error;
  auto backend = HostBackend::open(options, &error);
  if (!backend) throw CommandError(kExitMachine, error);
  const emu::Registry& registry = emu::machine().registry();
  std::string text = "REGEDIT4\n\n";
  json keys = json::array();
  if (all) {
    // Replaces the heading set above, which is meant for the sections appended in the other
    // branch.
    text = emu::writeRegedit4(registry, emu::registryRoots(), "\n");
    for (HKEY root : emu::registryRoots()) {
      for (const std::string& sub : registry.subkeys(root, "")) registryJson(registry, root, sub, keys);
    }
  } else {
    for (const char* key : kLibraryKeys) {
      text += emu::writeRegedit4Sections(registry, HKEY_LOCAL_MACHINE, key, "\n");
      // A library key the machine lacks gets no entry in `keys`, instead of one with an empty list
      // of values.
      if (registry.keyExists(HKEY_LOCAL_MACHINE, key)) registryJson(registry, HKEY_LOCAL_MACHINE, key, keys);
    }
  }
  if (options.json) {
    writeOut(jsonText({{"machine", backend->dir()}, {"keys", keys}, {"regedit4", text}}, 2) + "\n");
  } else {
    writeOut(text);
  }
}

// Relies on the shape of a decoded trace: a member that is missing or of the wrong type throws
// json::exception, which `traceCommand` reports as a damaged file. Only a missing "command" is
// tolerated, shown as "?".
std::string traceText(const json& trace) {
  std::string out = "Trace of: " + trace.value("command", std::string("?")) + "\n";
  for (const json& call : trace.at("calls")) {
    out += "\n" + call.at("call").get<std::string>() + " = " + call.at("result").get<std::string>() + "\n";
    for (const json& item : call.at("system")) {
      out += "  " + item.at("action").get<std::string>() + "\n";
      // System calls without a decoded packet end with their action line.
      if (!item.contains("packet")) continue;
      const json& p = item.at("packet");
      out += "      command " + std::to_string(p.at("command").get<uint32_t>());
      if (!p.at("tag").get<std::string>().empty()) out += " \"" + p.at("tag").get<std::string>() + "\"";
      // A status that is null prints as "-", so a packet with no reply status ends in "-> -".
      out += "  status " + (p.at("statusSent").is_null() ? std::string("-") : p.at("statusSent").get<std::string>()) +
             " -> " + (p.at("statusReply").is_null() ? std::string("-") : p.at("statusReply").get<std::string>()) + "\n";
      Facts fields;
      for (const json& field : p.at("fields")) fields.add(field.at(0).get<std::string>(), field.at(1).get<std::string>());
      // The laid-out fields come back as one text of several lines, split here so that each gets
      // the packet's indent.
      std::istringstream lines(fields.text());
      std::string line;
      while (std::getline(lines, line)) out += "      " + line + "\n";
    }
  }
  if (trace.at("calls").empty()) out += "(the command made no library calls)\n";
  return out;
}

// Works on the folder and its lock directly and loads no machine, as only the trace file is
// needed. The lock is held until the function returns or throws, so a command that saves its own
// trace under the same lock cannot replace the file during the read.
void traceCommand(const GlobalOptions& options) {
  MachineFolder folder;
  std::string error, text, reason;
  if (!chooseMachineFolder(options.machine, &folder, &error)) throw CommandError(kExitMachine, error);
  const std::string& dir = folder.dir;
  if (!machineFolderHoldsMachine(folder, &error)) throw CommandError(kExitMachine, error);
  files::FolderLock lock;
  std::string readOnly;  // reading the trace needs no writing
  bool busy = false;
  if (!lockMachineFolder(lock, dir, options.waitSeconds * 1000, &error, &readOnly, &busy)) {
    throw CommandError(busy ? kExitBusy : kExitMachine, error);
  }
  // Asked before reading, so that an absent trace is told apart from one that exists but cannot be
  // read, which is an error.
  if (files::kind(traceFile(dir)) == files::Kind::Missing) {
    // A fresh machine: nothing to show yet, which is an answer, not a failure.
    if (options.json) {
      writeOut(jsonText({{"command", nullptr}, {"calls", json::array()}}, 2) + "\n");
    } else {
      writeOut("No command has run on the machine in " + dir + " yet.\n");
    }
    return;
  }
  if (!files::readFile(traceFile(dir), text, &reason)) {
    throw CommandError(kExitMachine, "cannot read " + traceFile(dir) + " (" + reason + ")");
  }
  json trace = decodedTraceFile(text);
  std::string shown;
  try {
    // The whole output is built before any of it is written, so a trace that turns out broken
    // halfway prints nothing. Both forms hold at least a line end when they succeed; an empty
    // `shown` therefore means damage, whether the decoder gave null or a member was wrong.
    if (!trace.is_null()) shown = options.json ? jsonText(trace, 2) + "\n" : traceText(trace);
  } catch (const json::exception&) {
    shown.clear();
  }
  if (shown.empty()) {
    throw CommandError(kExitMachine, traceFile(dir) + " is damaged; the next command writes it afresh");
  }
  writeOut(shown);
}

void machineNewCommand(const GlobalOptions& options, const std::string& dir, const std::string& preset) {
  std::string error;
  bool busy = false;
  if (!createMachineFolder(dir, preset, options.waitSeconds * 1000, &error, &busy)) {
    // `busy` separates a folder held by another program for the whole wait from other failures, so
    // that a script can tell from the exit code whether to try again.
    throw CommandError(busy ? kExitBusy : kExitMachine, error);
  }
  if (options.json) {
    writeOut(jsonText({{"machine", dir}, {"preset", preset}}, 2) + "\n");
  } else {
    writeOut("Made a " + preset + " machine in " + dir + "; use it with --machine " + dir + ".\n");
  }
}

}  // namespace

void addMachineCommands(CLI::App& app, GlobalOptions& options, CommandList& commands) {
  CLI::App* machine = app.add_subcommand("machine", "Make an emulated machine folder: machine new DIR [--preset NAME]");
  // "machine" alone is refused as a usage error; it does nothing without its subcommand.
  machine->require_subcommand(1);
  CLI::App* make = machine->add_subcommand("new", "Make a fresh machine folder");
  struct NewArguments {
    std::string dir, preset = "default";
  };
  // The parser writes into these fields and the command reads them after this function has
  // returned, so the callback shares ownership. `options` is captured by reference instead and
  // must outlive `commands`.
  auto a = std::make_shared<NewArguments>();
  make->add_option("DIR", a->dir, "the folder to make")->required()->check(notEmpty("a folder"));
  make->add_option("--preset", a->preset, "default (Windows 98, two displays), win95, failsafe or nodriver")
      ->check(oneOf(presetNames()));
  commands.push_back(aloneCommand(make, [&options, a] { machineNewCommand(options, a->dir, a->preset); }));

  CLI::App* registry = app.add_subcommand("registry", "Show what the library keeps in the registry, as REGEDIT4 text");
  // Shared for the same reason: the flag is bound to the bool itself, and a local one would be
  // gone when the command line is parsed.
  auto all = std::make_shared<bool>(false);
  registry->add_flag("--all", *all, "Show the whole registry");
  commands.push_back(aloneCommand(registry, [&options, all] { registryCommand(options, *all); }));

  CLI::App* trace = app.add_subcommand("trace", "Show the system calls and escapes of the last command");
  commands.push_back(aloneCommand(trace, [&options] { traceCommand(options); }));
}

}  // namespace kvctl

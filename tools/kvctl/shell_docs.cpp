#include "shell_docs.h"

#include <functional>
#include <map>

#include "failures.h"
#include "usage.h"
#include "version.h"

namespace kvctl {

namespace {

std::vector<const CLI::App*> subcommandsOf(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App*) { return true; });
}

// Every command below `root`, parents before their subcommands.
void eachCommand(const CLI::App& app, const std::function<void(const CLI::App&)>& visit) {
  for (const CLI::App* sub : subcommandsOf(app)) {
    visit(*sub);
    eachCommand(*sub, visit);
  }
}

std::vector<const CLI::Option*> namedOptions(const CLI::App& app) {
  return app.get_options([](const CLI::Option* o) { return o->nonpositional(); });
}

// A flag has no type name to show.
bool takesValue(const CLI::Option& option) { return !option.get_type_name().empty(); }

std::string path(const CLI::App& app) {
  std::string name = commandName(app);
  return name.substr(name.find(' ') == std::string::npos ? name.size() : name.find(' '));  // " mode set"
}

// The options of `app` as words ("--json --yes").
std::string optionWords(const CLI::App& app) {
  std::string words;
  for (const CLI::Option* option : namedOptions(app)) {
    for (const std::string& name : option->get_lnames()) words += (words.empty() ? "--" : " --") + name;
  }
  return words;
}

// What may follow on the command line of `app`: its commands and options,
// and kvctl's own options, which may also come after the command.
std::string completionWords(const CLI::App& app, const CLI::App& root) {
  std::string words;
  for (const CLI::App* sub : subcommandsOf(app)) words += (words.empty() ? "" : " ") + sub->get_name();
  std::string options = optionWords(app);
  if (&app != &root) {
    for (const CLI::Option* option : namedOptions(root)) {
      for (const std::string& name : option->get_lnames()) {
        if ((" " + options + " ").find(" --" + name + " ") == std::string::npos) options += " --" + name;
      }
    }
  }
  return words + (words.empty() || options.empty() ? "" : " ") + options;
}

// What completes an option's value or a command's argument, from its name
// and type name: files, folders, the presets a validator lists, the devices
// and rates the machine answers, or nothing kvctl can offer.
std::string valueCompletion(const std::string& name, const std::string& typeName) {
  if (typeName == "FILE" || name == "FILE" || name == "SOURCE") return "COMPREPLY=($(compgen -f -- \"$cur\"))";
  if (name == "DIR" || name == "--machine") return "COMPREPLY=($(compgen -d -- \"$cur\"))";
  if (name == "--device") return "COMPREPLY=($(compgen -W \"$(_kvctl_devices)\" -- \"$cur\"))";
  if (typeName == "RATE" || name == "RATE") return "COMPREPLY=($(compgen -W \"$(_kvctl_rates)\" -- \"$cur\"))";
  size_t listed = typeName.find(':');  // "TEXT:default, win95, ..." (a word from a list)
  if (listed != std::string::npos) {
    std::string words = typeName.substr(listed + 1);
    for (size_t at = words.find(", "); at != std::string::npos; at = words.find(", ")) words.erase(at, 1);
    return "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
  }
  return "COMPREPLY=()";
}

// man(7) text: backslashes and hyphens escaped, no line starting with a dot.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string optionItems(const CLI::App& app) {
  std::string out;
  for (const CLI::Option* option : namedOptions(app)) {
    if (app.get_parent() && option == app.get_help_ptr()) continue;  // every command has it
    out += ".TP\n.B " + roff(option->get_name());
    if (takesValue(*option)) out += " \\fI" + roff(option->get_type_name()) + "\\fR";
    out += "\n" + roff(option->get_description()) + "\n";
  }
  for (const CLI::Option* argument : app.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    out += ".TP\n.I " + roff(argument->get_name(true)) + "\n" + roff(argument->get_description()) + "\n";
  }
  return out;
}

// The parts of the page that the command table does not hold, in man(7) form.
const char kManualDate[] = "2026-12-31";
const char kManualTail[] =
    ".SH ENVIRONMENT\n"
    ".TP\n.B KVCTL_MACHINE\n"
    "The emulated machine folder when \\fB\\-\\-machine\\fR is not given. It must already hold a machine "
    "(\\fBkvctl machine new\\fR \\fIDIR\\fR).\n"
    ".TP\n.B HOME\n"
    "Without \\fB\\-\\-machine\\fR and \\fBKVCTL_MACHINE\\fR, the folder is \\fI$HOME/.kvctl/machine\\fR, "
    "made from the default machine on first use.\n"
    ".SH FILES\n"
    "A machine folder holds:\n"
    ".TP\n.I machine.json\n"
    "the machine: its Windows version, boot mode, displays, modes and drivers (may be edited by hand; a wrong "
    "value is refused with its field's name).\n"
    ".TP\n.I registry.reg\n"
    "its registry, as REGEDIT4 text. The two files are saved together or not at all.\n"
    ".TP\n.I trace.json\n"
    "the library calls, system calls and escapes of the last command (\\fBkvctl trace\\fR).\n"
    ".TP\n.I save.commit\n"
    "present only while a save is being switched in; the next command completes it.\n"
    ".SH JSON\n"
    "With \\fB\\-\\-json\\fR a command prints one JSON object on standard output, a failure is one object "
    "\\fB{\"error\": \\fITEXT\\fB, \"status\": \\fIN\\fB}\\fR on standard error (with \\fB\"usage\"\\fR "
    "for a usage error), and each note is one object \\fB{\"note\": \\fITEXT\\fB}\\fR there. A value kvctl does not "
    "know, such as what a driver that is not asked supports, is \\fBnull\\fR. A mode is "
    "\\fB{\"width\", \"height\", \"bitsPerPixel\"}\\fR; a rate a number of hertz, \\fB\"default\"\\fR or "
    "\\fB\"optimal\"\\fR. The main objects:\n"
    ".TP\n.B devices\n"
    "\\fB{\"devices\": [{\"name\", \"description\", \"escapeKind\", \"escape\", \"attached\", \"primary\"}]}\\fR\n"
    ".TP\n.B refresh\n"
    "\\fB{\"device\", \"mode\", \"offered\", \"stored\", \"choice\", \"choiceKeptFor\", \"inEffect\", "
    "\"fromStoredSettings\"}\\fR: \\fBchoiceKeptFor\\fR is the mode whose key keeps the stored choice (a kind\\-2 "
    "driver keeps it per depth and viewport size).\n"
    ".TP\n.B mode set\n"
    "\\fB{\"device\", \"previous\", \"mode\", \"changed\", \"kept\", \"modeInEffect\", \"rateInEffect\"}\\fR\n"
    ".TP\n.B gamma\n"
    "\\fB{\"device\", \"supported\", \"ramp\": {\"red\", \"green\", \"blue\"}}\\fR, 256 levels each.\n"
    ".TP\n.B profile diff\n"
    "\\fB{\"device\", \"file\", \"changes\": [{\"setting\", \"now\", \"profile\"}], \"same\"}\\fR, the values "
    "as \\fBprofile save\\fR writes them.\n"
    ".SH EXAMPLES\n"
    ".TP\n.B kvctl machine new /tmp/w95 \\-\\-preset win95\n"
    "Make a Windows 95 machine in /tmp/w95; use it with \\fB\\-\\-machine /tmp/w95\\fR.\n"
    ".TP\n.B kvctl refresh set 85 \\-\\-confirm 15\n"
    "Set 85 Hz, and put the previous rate back unless the change is kept within 15 seconds (Ctrl\\-C is a no).\n"
    ".TP\n.B kvctl mode set 800x600x16 \\-\\-rate 75\n"
    "Change mode and rate as one change.\n"
    ".TP\n.B kvctl gamma set 2.2 \\-\\-plot gamma.svg\n"
    "Set the ramp of gamma 2.2 and draw it into gamma.svg.\n"
    ".TP\n.B kvctl profile save p.json; kvctl profile diff p.json\n"
    "Keep every setting of the device, and later see what applying it would change (exit status 21 when "
    "something would).\n"
    ".TP\n.B kvctl \\-\\-json show\n"
    "The whole state of the primary display, machine\\-readable.\n";

}  // namespace

std::string bashCompletion(const CLI::App& root) {
  std::string commands, words, values, seen = "|";
  std::map<std::string, std::string> arguments;  // completion -> the commands whose argument it completes
  std::function<void(const CLI::App&)> collect = [&](const CLI::App& app) {
    for (const CLI::Option* option : namedOptions(app)) {
      if (!takesValue(*option)) continue;
      for (const std::string& name : option->get_lnames()) {
        std::string word = "--" + name;
        if (seen.find("|" + word + "|") != std::string::npos) continue;
        seen += word + "|";
        values += "    " + word + ") " + valueCompletion(word, option->get_type_name()) + "; return ;;\n";
      }
    }
    for (const CLI::App* sub : subcommandsOf(app)) collect(*sub);
  };
  collect(root);
  eachCommand(root, [&](const CLI::App& app) {
    commands += std::string(commands.empty() ? "" : "|") + "\"" + path(app) + "\"";
    words += "    \"" + path(app) + "\") words=\"" + completionWords(app, root) + "\" ;;\n";
    auto positionals = app.get_options([](const CLI::Option* o) { return o->get_positional(); });
    if (positionals.empty()) return;
    std::string completion = valueCompletion(positionals.front()->get_name(true), positionals.front()->get_type_name());
    if (completion == "COMPREPLY=()") return;
    std::string& paths = arguments[completion];
    paths += std::string(paths.empty() ? "" : "|") + "\"" + path(app) + "\"";
  });
  std::string argumentCases;
  for (const auto& argument : arguments) argumentCases += "      " + argument.second + ") " + argument.first + "; return ;;\n";
  return "# bash completion for kvctl, made by 'kvctl completion bash' from kvctl's command table.\n"
         "# Load it with: source <(kvctl completion bash)\n"
         "_kvctl() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\" path=\"\" words i\n"
         "  local kvctl=\"${COMP_WORDS[0]}\" machine=()\n"
         "  for ((i = 1; i + 1 < COMP_CWORD; i++)); do\n"
         "    [ \"${COMP_WORDS[i]}\" = --machine ] && machine=(--machine \"${COMP_WORDS[i+1]}\")\n"
         "  done\n"
         "  # The machine's devices (their short names) and the rates offered for the mode in effect.\n"
         "  _kvctl_devices() { \"$kvctl\" \"${machine[@]}\" devices 2>/dev/null | awk 'NR > 1 { n = split($1, p, \"\\\\\"); print p[n] }'; }\n"
         "  _kvctl_rates() { echo default optimal $(\"$kvctl\" \"${machine[@]}\" refresh 2>/dev/null | sed -n 's/^Offered *\\([0-9][0-9, ]*\\) Hz.*/\\1/p' | tr -d ,); }\n"
         "  case \"$prev\" in\n" +
         values +
         "  esac\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case \"$path ${COMP_WORDS[i]}\" in\n"
         "      " + commands + ") path=\"$path ${COMP_WORDS[i]}\" ;;\n"
         "    esac\n"
         "  done\n"
         "  if [[ \"$cur\" != -* ]]; then\n"
         "    case \"$path\" in\n" +
         argumentCases +
         "    esac\n"
         "  fi\n"
         "  case \"$path\" in\n"
         "    \"\") words=\"" + completionWords(root, root) + "\" ;;\n" +
         words +
         "  esac\n"
         "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "}\n"
         "complete -F _kvctl kvctl\n";
}

std::string manPage(const CLI::App& root) {
  std::string out = ".\\\" kvctl(1), made by 'kvctl man' from kvctl's command table.\n";
  out += ".TH KVCTL 1 \"" + std::string(kManualDate) + "\" \"kvctl " + std::string(kVersion) + "\" \"User Commands\"\n";
  out += ".SH NAME\nkvctl \\- " + roff(root.get_description().substr(root.get_description().find(": ") + 2)) + "\n";
  out += ".SH SYNOPSIS\n.B kvctl\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n";
  out += ".SH OPTIONS\nThese come before the command (or after it).\n" + optionItems(root);
  out += ".SH COMMANDS\n";
  eachCommand(root, [&](const CLI::App& app) {
    out += ".SS \"" + roff(usageLine(app).substr(7)) + "\"\n" + roff(app.get_description()) + "\n";
    std::string items = optionItems(app);
    if (!items.empty()) out += items;
  });
  out += ".SH \"EXIT STATUS\"\n";
  std::string table = exitStatusHelp();
  size_t at = table.find('\n') + 1;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    std::string line = table.substr(at, end - at);
    size_t start = line.find_first_not_of(' ');
    size_t gap = line.find("  ", start);
    out += ".TP\n.B " + line.substr(start, gap - start) + "\n" + roff(line.substr(line.find_first_not_of(' ', gap))) + "\n";
    at = end + 1;
  }
  out += kManualTail;
  return out;
}

}  // namespace kvctl

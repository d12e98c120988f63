/*
 * Builds a bash completion script and a man page from the CLI11 command tree, so that a new
 * command or option appears in both by itself. Both walk the tree with eachCommand, parents first,
 * and return one string. The completion side fills generated case arms into a fixed script, and
 * the man page side writes roff with its text escaped by roff(). What completes a value is decided
 * by option and argument names in valuesOf, so renaming one of those needs a change there.
 */
#include "shell_docs.h"

#include <functional>

#include "emu/default_machine.h"
#include "failures.h"
#include "shell_docs_text.h"
#include "usage.h"
#include "version.h"

namespace kvctl {

namespace {

std::vector<const CLI::App*> subcommandsOf(const CLI::App& app) {
  // Without a filter CLI11 returns only the subcommands parsed from the current command line; with
  // one, even one that accepts everything, it searches all that are defined.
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
  // Cuts off the first word and keeps the space: "kvctl mode set" gives " mode set", and a name of
  // one word gives the empty text. The leading space is needed because the script builds its own
  // path as "$path $w" from an empty start, and the two must match exactly.
  return name.substr(name.find(' ') == std::string::npos ? name.size() : name.find(' '));  // " mode set"
}

// What may follow on the command line of `app`: its commands and options.
std::string completionWords(const CLI::App& app) {
  std::string words;
  for (const CLI::App* sub : subcommandsOf(app)) words += (words.empty() ? "" : " ") + sub->get_name();
  for (const CLI::Option* option : namedOptions(app)) {
    // CLI11 stores long names without their dashes, so they are put back here. Short names are not
    // offered.
    for (const std::string& name : option->get_lnames()) words += (words.empty() ? "--" : " --") + name;
  }
  return words;
}

std::vector<const CLI::Option*> positionalArguments(const CLI::App& app) {
  return app.get_options([](const CLI::Option* o) { return o->get_positional(); });
}

// What completes a value of an option or an argument.
struct Values {
  enum class Kind { None, Files, Folders, Words } kind = Kind::None;
  std::string words;
};

// The names the displays of the emulated machine have (short form, which
// --device takes as well as \\.\DisplayN).
std::string deviceWords() {
  std::string words;
  for (const emu::DefaultDisplay& display : emu::defaultDisplays()) {
    std::string name = display.name;
    // Keeps what follows the last backslash. A name without one stays whole, because npos + 1
    // wraps to 0.
    words += (words.empty() ? "" : " ") + name.substr(name.rfind('\\') + 1);
  }
  return words;
}

Values valuesOf(const CLI::Option& option) {
  // For an option this is the first long name with its dashes, for an argument the bare name, so
  // one chain of tests serves both. The first match wins: a name listed here goes before any words
  // in the type.
  const std::string name = option.get_name();
  if (name == "--machine" || name == "DIR") return {Values::Kind::Folders, ""};
  if (name == "FILE" || name == "SOURCE" || option.get_type_name() == "FILE") return {Values::Kind::Files, ""};
  if (name == "--rate" || name == "RATE") return {Values::Kind::Words, "default optimal"};
  if (name == "--device") return {Values::Kind::Words, deviceWords()};
  // An option checked by oneOf() shows its words after the type: "TEXT:default, win95".
  std::string type = option.get_type_name();
  size_t colon = type.find(':');
  if (colon != std::string::npos) {
    std::string words = type.substr(colon + 1);
    // compgen -W splits its list at blanks, so the commas must go: "default, win95" becomes
    // "default win95".
    for (size_t at = words.find(", "); at != std::string::npos; at = words.find(", ")) words.replace(at, 2, " ");
    return {Values::Kind::Words, words};
  }
  return {};
}

// The bash that fills COMPREPLY with the values.
std::string candidates(const Values& values) {
  switch (values.kind) {
    case Values::Kind::Files: return "_kvctl_files -f";
    case Values::Kind::Folders: return "_kvctl_files -d";
    // The words are placed between double quotes in the script without escaping, so they must not
    // contain a double quote, a dollar sign, a backquote or a backslash.
    case Values::Kind::Words: return "mapfile -t COMPREPLY < <(compgen -W \"" + values.words + "\" -- \"$cur\")";
    case Values::Kind::None: break;
  }
  return ":";  // a number or a mode: nothing to offer
}

// The options of `app` that are not among `taken`, each with a leading space.
std::string optionWords(const CLI::App& app, const std::string& taken) {
  std::string words;
  for (const CLI::Option* option : namedOptions(app)) {
    for (const std::string& name : option->get_lnames()) {
      // The blanks on both sides make this a test for the whole word, so a longer option that
      // merely begins with the same name does not count as taken.
      if ((" " + taken + " ").find(" --" + name + " ") == std::string::npos) words += " --" + name;
    }
  }
  return words;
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
  // roff takes a line that begins with a dot or an apostrophe for a request; the zero-width \& in
  // front makes it text. It is added after the loop, which would otherwise escape its backslash.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string optionItems(const CLI::App& app) {
  std::string out;
  for (const CLI::Option* option : namedOptions(app)) {
    // The root has no parent, so the help option is described once, among the general options.
    if (app.get_parent() && option == app.get_help_ptr()) continue;  // every command has it
    out += ".TP\n.B " + roff(option->get_name());
    if (takesValue(*option)) out += " \\fI" + roff(option->get_type_name()) + "\\fR";
    out += "\n" + roff(option->get_description()) + "\n";
  }
  for (const CLI::Option* argument : positionalArguments(app)) {
    out += ".TP\n.I " + roff(argument->get_name(true)) + "\n" + roff(argument->get_description()) + "\n";
  }
  return out;
}

}  // namespace

std::string bashCompletion(const CLI::App& root) {
  std::string commands, words, positionals, valueCases;
  std::vector<std::string> valued;  // option names, each once
  std::string skips;                // case arms: how many words each valued option takes
  // The script has one arm per option name, whichever command it belongs to. The first option met
  // decides the count and the values, with kvctl's own options coming first, so options that share
  // a name should take the same kind of value.
  auto addValued = [&](const CLI::Option& option) {
    std::string word = option.get_name();
    for (const std::string& seen : valued) {
      if (seen == word) return;
    }
    valued.push_back(word);
    // An option of two values gives skip=2, and the script then passes over two words before it
    // looks for commands and arguments again. The count is at least 1.
    int count = option.get_expected_max() > 1 ? option.get_expected_max() : 1;
    skips += "      " + word + ") skip=" + std::to_string(count) + " valueOf=" + word + " ;;\n";
    valueCases += "    " + word + ") " + candidates(valuesOf(option)) + " ;;\n";
  };
  for (const CLI::Option* option : namedOptions(root)) {
    if (takesValue(*option)) addValued(*option);
  }
  const std::string rootOptions = optionWords(root, {});
  eachCommand(root, [&](const CLI::App& app) {
    // The paths are joined by "|" into one case pattern. The quotes keep the spaces inside a path
    // part of the pattern.
    commands += std::string(commands.empty() ? "" : "|") + "\"" + path(app) + "\"";
    // The command's own words, then the options of kvctl itself, which may follow a command too.
    std::string own = completionWords(app);
    // Passing `own` as taken keeps a name that the command shares with kvctl itself from being
    // offered twice.
    words += "    \"" + path(app) + "\") words=\"" + own + optionWords(root, own) + "\" ;;\n";
    for (const CLI::Option* option : namedOptions(app)) {
      if (takesValue(*option)) addValued(*option);
    }
    std::string arms;
    int index = 0;
    for (const CLI::Option* argument : positionalArguments(app)) {
      Values values = valuesOf(*argument);
      // The index counts arguments that have nothing to offer too, because the script compares it
      // with `given`, the number of arguments already typed. If only the second argument is a
      // FILE, the sole arm is "1)".
      if (values.kind != Values::Kind::None) {
        arms += " " + std::to_string(index) + ") " + candidates(values) + "; return ;;";
      }
      ++index;
    }
    if (!arms.empty()) positionals += "    \"" + path(app) + "\") case \"$given\" in" + arms + " esac ;;\n";
  });
  // The script replays the words before the cursor. In "kvctl --device 2 mode set", --device sets
  // skip=1, "2" is passed over, and the next two words extend path to " mode set" and reset given
  // to 0. An "=" is ignored before skip is counted, so --device=2 runs the same way. The arms in
  // `skips` must stand before "-*)", as the first match wins. A skip still above 0 at the end
  // means the cursor is on an option's value; otherwise an argument is tried, then the plain word
  // list.
  return "# bash completion for kvctl, made by 'kvctl completion bash' from kvctl's command table.\n"
         "# Load it with: source <(kvctl completion bash)\n"
         "_kvctl_files() {\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  mapfile -t COMPREPLY < <(compgen \"$1\" -- \"$cur\")\n"
         "}\n"
         "_kvctl() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" path=\"\" words=\"\" valueOf=\"\" skip=0 given=0 i w\n"
         "  COMPREPLY=()\n"
         "  [[ \"$cur\" == \"=\" ]] && cur=\"\"  # bash splits --option=value at the '='\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    w=\"${COMP_WORDS[i]}\"\n"
         "    [[ \"$w\" == \"=\" ]] && continue\n"
         "    if ((skip > 0)); then skip=$((skip - 1)); continue; fi\n"
         "    case \"$w\" in\n" +
         skips +
         "      -*) ;;\n"
         "      *)\n"
         "        case \"$path $w\" in\n"
         "          " + commands + ") path=\"$path $w\" given=0 ;;\n"
         "          *) given=$((given + 1)) ;;\n"
         "        esac ;;\n"
         "    esac\n"
         "  done\n"
         "  # The value of an option.\n"
         "  if ((skip > 0)); then\n"
         "    case \"$valueOf\" in\n" +
         valueCases +
         "    esac\n"
         "    return\n"
         "  fi\n"
         "  # An argument of the command.\n"
         "  if [[ \"$cur\" != -* ]]; then\n"
         "    case \"$path\" in\n" +
         positionals +
         "    esac\n"
         "  fi\n"
         "  case \"$path\" in\n"
         "    \"\") words=\"" + completionWords(root) + "\" ;;\n" +
         words +
         "  esac\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
         "}\n"
         "complete -F _kvctl kvctl\n";
}

std::string manPage(const CLI::App& root) {
  std::string out = ".\\\" kvctl(1), made by 'kvctl man' from kvctl's command table.\n";
  out += ".TH KVCTL 1 \"" + std::string(kVersionDate) + "\" \"kvctl " + std::string(kVersion) + "\" \"User Commands\"\n";
  // The root's description must contain ": "; the text after the first one becomes the summary.
  out += ".SH NAME\nkvctl \\- " + roff(root.get_description().substr(root.get_description().find(": ") + 2)) + "\n";
  out += ".SH SYNOPSIS\n.B kvctl\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n";
  out += ".SH OPTIONS\nThese come before the command (or after it).\n" + optionItems(root);
  out += ".SH COMMANDS\n";
  eachCommand(root, [&](const CLI::App& app) {
    // The cut of seven characters is tied to how usageLine begins its text, so a change there has
    // to be matched here.
    out += ".SS \"" + roff(usageLine(app).substr(7)) + "\"\n" + roff(app.get_description()) + "\n";
    std::string items = optionItems(app);
    if (!items.empty()) out += items;
  });
  out += ".SH \"EXIT STATUS\"\n";
  std::string table = exitStatusHelp();
  // The first line of the table is passed over. Each line after it must end in a newline, since
  // the next one is taken to start at end + 1.
  size_t at = table.find('\n') + 1;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    std::string line = table.substr(at, end - at);
    size_t start = line.find_first_not_of(' ');
    // Two spaces end the status, so single spaces may occur in either column. A line "  0  all
    // done" has start 2 and gap 3, which gives the tag "0" and the text "all done".
    size_t gap = line.find("  ", start);
    out += ".TP\n.B " + line.substr(start, gap - start) + "\n" + roff(line.substr(line.find_first_not_of(' ', gap))) + "\n";
    at = end + 1;
  }
  out += manPageSections();
  return out;
}

}  // namespace kvctl

#include "shell_docs.h"

#include <functional>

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

// What may follow on the command line of `app`: its commands and options.
std::string completionWords(const CLI::App& app) {
  std::string words;
  for (const CLI::App* sub : subcommandsOf(app)) words += (words.empty() ? "" : " ") + sub->get_name();
  for (const CLI::Option* option : namedOptions(app)) {
    for (const std::string& name : option->get_lnames()) words += (words.empty() ? "--" : " --") + name;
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

}  // namespace

std::string bashCompletion(const CLI::App& root) {
  std::string commands, words, valued;
  eachCommand(root, [&](const CLI::App& app) {
    commands += std::string(commands.empty() ? "" : "|") + "\"" + path(app) + "\"";
    words += "    \"" + path(app) + "\") words=\"" + completionWords(app) + "\" ;;\n";
  });
  std::function<void(const CLI::App&)> collect = [&](const CLI::App& app) {
    for (const CLI::Option* option : namedOptions(app)) {
      if (!takesValue(*option)) continue;
      for (const std::string& name : option->get_lnames()) {
        std::string word = "--" + name;
        if (("|" + valued + "|").find("|" + word + "|") == std::string::npos) {
          valued += (valued.empty() ? "" : "|") + word;
        }
      }
    }
    for (const CLI::App* sub : subcommandsOf(app)) collect(*sub);
  };
  collect(root);
  return "# bash completion for kvctl, made by 'kvctl completion bash' from kvctl's command table.\n"
         "# Load it with: source <(kvctl completion bash)\n"
         "_kvctl() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\" path=\"\" words i\n"
         "  case \"$prev\" in\n"
         "    " + valued + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
         "  esac\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case \"$path ${COMP_WORDS[i]}\" in\n"
         "      " + commands + ") path=\"$path ${COMP_WORDS[i]}\" ;;\n"
         "    esac\n"
         "  done\n"
         "  case \"$path\" in\n"
         "    \"\") words=\"" + completionWords(root) + "\" ;;\n" +
         words +
         "  esac\n"
         "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "}\n"
         "complete -F _kvctl kvctl\n";
}

std::string manPage(const CLI::App& root) {
  std::string out = ".\\\" kvctl(1), made by 'kvctl man' from kvctl's command table.\n";
  out += ".TH KVCTL 1 \"\" \"kvctl " + std::string(kVersion) + "\" \"User Commands\"\n";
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
  return out;
}

}  // namespace kvctl

/*
 * Puts the parser's errors into kvctl's words and prints failures on stderr. A ParseError goes
 * through parseErrorText, which picks the wording by the error's type and, for words not taken, by
 * what the root still holds; reportFailure then prints the message with the usage line or as JSON.
 * The validators belong to the same path: their messages start with a verb, so that they read as a
 * sentence once the option's name is put before them.
 */
#include "usage.h"

#include <stdio.h>

#include <nlohmann/json.hpp>

#include "arguments.h"
#include "failures.h"
#include "json_text.h"

namespace kvctl {

namespace {

// Cuts at the first ": " only, so later colons in the message survive. Text without one comes back
// whole.
std::string afterColon(const std::string& text) {
  size_t at = text.find(": ");
  return at == std::string::npos ? text : text.substr(at + 2);
}

std::string beforeColon(const std::string& text) {
  size_t at = text.find(':');
  return at == std::string::npos ? text : text.substr(0, at);
}

// The filter that accepts everything selects the overload that lists the defined commands; without
// a filter CLI11 gives only those found on the command line.
std::string subcommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }
  return names;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// The first word of the command line that `app` did not take: an option it
// does not define, a command it does not have, or an argument too many.
std::string unknownWord(const CLI::App& app, const std::string& word) {
  // A lone "-" is not taken for an option and goes on to the checks below.
  if (word.size() > 1 && word[0] == '-') return "unknown option " + inQuotes(word);
  bool hasCommands = !app.get_subcommands([](const CLI::App*) { return true; }).empty();
  bool hasArguments = !app.get_options([](const CLI::Option* o) { return o->get_positional(); }).empty();
  // A command that takes arguments, or has no commands of its own, cannot tell a misspelled
  // command from a surplus argument, so the word is called an argument.
  if (!hasCommands || hasArguments) return "unexpected argument " + inQuotes(word);
  if (!app.get_parent()) return "unknown command " + inQuotes(word);
  return "unknown command " + inQuotes(word) + " of '" + commandName(app) + "' (its commands: " +
         subcommandNames(app) + ")";
}

}  // namespace

std::string commandName(const CLI::App& app) {
  std::string name = app.get_name();
  // Each parent goes in front: "set", then "gamma set", then "kvctl gamma set".
  for (const CLI::App* parent = app.get_parent(); parent; parent = parent->get_parent()) {
    name = parent->get_name() + " " + name;
  }
  return name;
}

std::string helpOf(const CLI::App& app) {
  std::string parents;
  for (const CLI::App* parent = app.get_parent(); parent; parent = parent->get_parent()) {
    parents = parent->get_name() + (parents.empty() ? "" : " " + parents);
  }
  // CLI11 adds the command's own name after this prefix, so only the parents are passed; for the
  // root the prefix is empty.
  return app.help(parents);
}

std::string usageLine(const CLI::App& app) {
  std::string help = helpOf(app);
  size_t at = help.find("Usage: ");
  if (at == std::string::npos) return "Usage: " + commandName(app);
  // If no line break follows, the length becomes huge and substr stops at the end of the text.
  return help.substr(at, help.find('\n', at) - at);
}

std::string parseErrorText(const CLI::App& root, const CLI::App& app, const CLI::ParseError& error) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    // A word that names no command reads to the parser as a missing one.
    std::vector<std::string> extra = root.remaining(true);
    if (!extra.empty()) return unknownWord(app, extra.front());
    if (what.find("subcommand") != std::string::npos && !app.get_parent()) return "give a command";
    if (what.find("subcommand") != std::string::npos) {
      return "'" + commandName(app) + "' needs one of its commands: " + subcommandNames(app);
    }
    const std::string suffix = " is required";
    // The text must be longer than the suffix, so that a name is left: "FILE is required" has 16
    // characters, the suffix 12, which leaves "FILE".
    if (what.size() > suffix.size() && what.compare(what.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return "the argument " + what.substr(0, what.size() - suffix.size()) + " is missing";
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    // The words not taken reach the top (the commands pass them up), in order.
    std::vector<std::string> extra = root.remaining(true);
    std::string words = afterColon(what);
    return unknownWord(app, extra.empty() ? words.substr(0, words.find(' ')) : extra.front());
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    std::string name = beforeColon(what);
    if (what.find("At Most") != std::string::npos) return name + " is given more than once";
    return name + " needs a value";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) || dynamic_cast<const CLI::ConversionError*>(&error)) {
    // "--wait: must be a whole number" becomes "--wait must be a whole number".
    return beforeColon(what) + " " + afterColon(what);
  }
  std::string text = what;
  if (!text.empty()) text[0] = static_cast<char>(tolower(static_cast<unsigned char>(text[0])));
  return text;
}

int reportFailure(bool json, int status, const std::string& message, const CLI::App* app) {
  if (json) {
    nlohmann::json error = {{"error", message}, {"status", status}};
    // Drops the 7 characters of "Usage: ", which both returns of usageLine put first.
    if (app) error["usage"] = usageLine(*app).substr(7);
    fprintf(stderr, "%s\n", jsonText(error).c_str());
  } else if (app) {
    fprintf(stderr, "kvctl: %s\n%s\nRun '%s --help' for its options and arguments.\n", message.c_str(),
            usageLine(*app).c_str(), commandName(*app).c_str());
  } else {
    fprintf(stderr, "kvctl: %s\n", message.c_str());
  }
  return status;
}

// Reads the raw arguments because the parsed options cannot be relied on after a parse error.
// After "--" the words are arguments, so a later --json does not count.
bool jsonWanted(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") return false;
    if (std::string(argv[i]) == "--json") return true;
  }
  return false;
}

CLI::Validator wholeNumber(long minimum, long maximum, const std::string& unit) {
  std::string what = "must be a whole number of " + unit + " from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum);
  // The lambda captures by value because it runs during parsing, when this function's parameters
  // are gone.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long value = 0;
        return parseInteger(text, minimum, maximum, value) ? "" : what + ", not " + inQuotes(text);
      },
      "");
}

CLI::Validator notEmpty(const std::string& what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        return text.empty() ? "needs " + what + " (an empty name names none)" : std::string();
      },
      "");
}

CLI::Validator oneOf(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : ", ") + word;
  // The joined list serves twice: in the error message and as the validator's description. The
  // comparison is exact, including case.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        for (const std::string& word : words) {
          if (text == word) return "";
        }
        return "must be one of " + list + ", not " + inQuotes(text);
      },
      list);
}

}  // namespace kvctl
